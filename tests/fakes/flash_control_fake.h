#pragma once

#include <functional>
#include <string>
#include <vector>

#include "playback/flash_control.h"

namespace mv {

// A movie player for tests: records every call ("Movie stop.swf", "FlashVars ...", "Play",
// "Stop") and plays whenever the test says movies play.
class FakeFlashControl final : public FlashControl {
 public:
  void SetPlays(bool plays) { m_plays = plays; }
  float Volume() const { return m_volume; }
  const std::vector<std::string>& Calls() const { return m_calls; }

  void SetMovie(const std::string& address) override {
    m_calls.push_back("Movie " + address);
    m_movie = address;
    m_playing = false;
  }
  std::string Movie() const override { return m_movie; }
  void SetFlashVars(const std::string& vars) override {
    m_calls.push_back("FlashVars " + vars);
    m_vars = vars;
  }
  std::string FlashVars() const override { return m_vars; }
  // Tells at once whether it plays, as a start that is over before Play returns.
  void Play() override {
    m_calls.push_back("Play");
    m_playing = m_plays;
    if (m_startHandler) {
      m_startHandler(m_playing);
    }
  }
  void SetStartHandler(std::function<void(bool playing)> handler) override {
    m_startHandler = std::move(handler);
  }
  void SetVolume(float volume) override { m_volume = volume; }
  void SetLevelling(bool on) override { m_levelling = on; }
  bool Levelling() const { return m_levelling; }
  void Stop() override {
    m_calls.push_back("Stop");
    m_playing = false;
  }
  bool IsPlaying() override { return m_playing; }

 private:
  std::vector<std::string> m_calls;
  std::string m_movie;
  std::string m_vars;
  bool m_plays = false;
  bool m_playing = false;
  float m_volume = 1.0f;
  bool m_levelling = false;
  std::function<void(bool playing)> m_startHandler;
};

}  // namespace mv
