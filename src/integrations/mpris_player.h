#pragma once

#include <functional>
#include <string>
#include <vector>

namespace mv {

// What the desktop's media interface shows of the player.
struct MprisState {
  bool playing = false;  // a stream or a Flash playback is heard
  std::string title;     // the song line
  std::string artist;    // the station name
  std::string url;       // the opened address; empty before the first opening
  double volume = 0;     // the volume bar, 0 to 1

  bool operator==(const MprisState&) const = default;
};

// What the media interface needs from the player: its state, its commands and word of changes.
// Every call arrives on the window's thread.
class MprisPlayer {
 public:
  virtual ~MprisPlayer() = default;

  virtual MprisState PlayerState() const = 0;
  virtual void RaisePlayer() = 0;
  // Ends the program as its close button does.
  virtual void QuitPlayer() = 0;
  // Plays the current station again.
  virtual void PlayCurrent() = 0;
  // Silences the playback: the stream's output is held and a Flash playback ends.
  virtual void StopPlayback() = 0;
  // Moves the volume bar; `volume` is already within 0 to 1.
  virtual void SetPlayerVolume(double volume) = 0;
  // Plays `uri` as an own station named after it.
  virtual void OpenAddress(const std::string& uri) = 0;
  // `listener` runs after the player changed something that the state shows.
  virtual void SetChangeListener(std::function<void()> listener) = 0;
};

// "Playing" or "Stopped".
const char* PlaybackStatusName(bool playing);

// A volume asked for from outside, kept within 0 to 1 (NaN gives 0).
double ClampVolume(double volume);

// The names of the player properties that differ between two states, in a fixed order
// ("PlaybackStatus", "Metadata", "Volume").
std::vector<std::string> ChangedPlayerProperties(const MprisState& before, const MprisState& after);

// Track ids for the metadata: a new id whenever the address or the title changes, the
// NoTrack id while nothing has been opened.
class TrackIds {
 public:
  std::string Id(const MprisState& state);

 private:
  std::string m_url;
  std::string m_title;
  unsigned m_number = 0;
};

inline constexpr char kNoTrackId[] = "/org/mpris/MediaPlayer2/TrackList/NoTrack";

}  // namespace mv
