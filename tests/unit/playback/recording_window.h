#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "playback/playback_window.h"
#include "playback/station_player.h"

namespace mv::testing {

// A window that writes down what an opening asks of it, one line per call.
class RecordingWindow final : public PlaybackWindow {
 public:
  void PlaybackStatusMessage(const StatusReport& report) override {
    std::string line = "report " + std::to_string(report.code);
    if (const std::string* text = report.Text()) {
      line += " " + *text;
    } else if (report.code == kStatusBuffering) {
      line += " " + std::to_string(report.Number());
    }
    events.push_back(line);
  }
  void SetLevelTick(bool on) override { events.push_back(on ? "tick on" : "tick off"); }
  void SetOpenedAddress(const std::string& address) override { events.push_back("opened " + address); }
  void ShowStationName() override { events.push_back("station name"); }
  void SaveSettings() override { events.push_back("save"); }
  void SetStreamInfo(const StreamInfo& info) override {
    events.push_back("info " + info.caption + "|" + info.sampleRateText + info.channelLayoutText);
  }
  void OpenFlash(const std::string& address) override { events.push_back("flash " + address); }
  AudioHandle& CurrentStream() override { return stream; }

  std::vector<std::string> events;
  AudioHandle stream = 0;
};

// Runs the window's side of the bridge on this thread until every worker ended.
inline void RunWorkers(StationPlayer& player) {
  while (player.RunningWorkers() > 0) {
    player.Bridge().WaitAndRunPending(std::chrono::milliseconds(5));
  }
}

}  // namespace mv::testing
