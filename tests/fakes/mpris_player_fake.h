#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "integrations/mpris_player.h"

namespace mv {

// A player for tests of the media interface: the test sets the state and announces changes;
// every command is recorded ("Raise", "Quit", "Play", "Pause", "Stop", "Volume 0.25", "Open URI",
// "Previous", "Next").
class FakeMprisPlayer final : public MprisPlayer {
 public:
  // Sets the state and tells the listener, as the window does after a change.
  void Change(const MprisState& state) {
    m_state = state;
    if (m_listener) m_listener();
  }
  const std::vector<std::string>& Calls() const { return m_calls; }
  bool HasListener() const { return static_cast<bool>(m_listener); }

  MprisState PlayerState() const override { return m_state; }
  void RaisePlayer() override { m_calls.emplace_back("Raise"); }
  void QuitPlayer() override { m_calls.emplace_back("Quit"); }
  void PlayCurrent() override { m_calls.emplace_back("Play"); }
  void PausePlayback() override { m_calls.emplace_back("Pause"); }
  void StopPlayback() override { m_calls.emplace_back("Stop"); }
  void SetPlayerVolume(double volume) override {
    m_calls.push_back("Volume " + std::to_string(volume));
    m_state.volume = volume;
  }
  void OpenAddress(const std::string& uri) override { m_calls.push_back("Open " + uri); }
  void StepStation(StationStep step) override {
    m_calls.emplace_back(step == StationStep::kNext ? "Next" : "Previous");
  }
  void SetChangeListener(std::function<void()> listener) override {
    m_listener = std::move(listener);
  }

 private:
  MprisState m_state;
  std::vector<std::string> m_calls;
  std::function<void()> m_listener;
};

}  // namespace mv
