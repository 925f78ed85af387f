#pragma once

#include <functional>
#include <string>

namespace mv {

// The movie player that takes RTMP stations and Flash movies: a movie loaded by address, the
// variables handed to it, play, stop and whether it plays. Used on the window's thread only.
class FlashControl {
 public:
  virtual ~FlashControl() = default;

  // Loads the movie at `address`, ending whatever the previous movie played.
  virtual void SetMovie(const std::string& address) = 0;
  virtual std::string Movie() const = 0;
  // The movie's variables, key=value pairs joined by "&".
  virtual void SetFlashVars(const std::string& vars) = 0;
  virtual std::string FlashVars() const = 0;
  // Starts the loaded movie and returns at once; the start handler learns whether it plays.
  virtual void Play() = 0;
  // Told once for each Play, on any thread and maybe before Play returns: true once the movie
  // is heard, false when it cannot play.
  virtual void SetStartHandler(std::function<void(bool playing)> handler) = 0;
  // The movie's own volume, 0 to 1, as the program's master volume.
  virtual void SetVolume(float volume) = 0;
  // Loudness levelling of what the movie plays, as the main engine's (MV_CONFIG_LEVELLING).
  virtual void SetLevelling(bool on) = 0;
  virtual void Stop() = 0;
  virtual bool IsPlaying() = 0;
};

// The movie that ends any playback when loaded.
inline constexpr char kStopMovie[] = "stop.swf";
// The path of the RTMP player movie on the service's web server.
inline constexpr char kRtmpPlayerPath[] = "/rtmpplayer.swf";

// "http://" + host + the player's path.
std::string RtmpPlayerAddress(const std::string& serviceHost);

// The stream address in the RTMP player's variables: the text after "file=" up to the last
// "&autostart=" (the address is handed over unencoded, so it may hold "&" itself). Empty when
// the variables name no file.
std::string FlashVarsFile(const std::string& vars);

// Whether the variables ask the player to start the file at once (autostart=true).
bool FlashVarsAutostart(const std::string& vars);

}  // namespace mv
