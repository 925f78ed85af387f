#pragma once

#include <string>

#include "playback/audio_library.h"
#include "playback/status_report.h"

namespace mv {

// What the info line shows after an opening found a bit-rate tag, and what a click on it shows.
struct StreamInfo {
  std::string caption;            // "128 kbps - mp3"
  std::string sampleRateText;     // "44100 Hz"
  std::string channelLayoutText;  // " Stereo " or " Mono "
};

// What became of an open stream's connection, as the engine reports it.
enum class StreamEvent {
  kReconnecting,  // the connection broke; the engine tries again on its schedule
  kReconnected,   // audio flows again
  kGaveUp,        // the engine stopped trying: the stream ends
};

// What an opening and its stream's handlers ask of the window. Every call runs on the window's
// thread, through the bridge, in the order the opening makes them.
class PlaybackWindow {
 public:
  virtual ~PlaybackWindow() = default;

  // The window's handling of one status report.
  virtual void PlaybackStatusMessage(const StatusReport& report) = 0;
  virtual void SetLevelTick(bool on) = 0;
  // The address last handed to the audio library or the Flash player (the info line's hint).
  virtual void SetOpenedAddress(const std::string& address) = 0;
  // The station line shows the station's name.
  virtual void ShowStationName() = 0;
  // Saves the settings, with the current station as the last one played.
  virtual void SaveSettings() = 0;
  virtual void SetStreamInfo(const StreamInfo& info) = 0;
  // Hands a Flash movie's address to the Flash player.
  virtual void OpenFlash(const std::string& address) = 0;
  // The stream's connection broke, came back or was given up. Only a window that shows it
  // needs to know.
  virtual void StreamConnection(StreamEvent) {}
  // The one current stream of the audio library.
  virtual AudioHandle& CurrentStream() = 0;
};

}  // namespace mv
