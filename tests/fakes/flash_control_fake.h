#pragma once

#include <string>
#include <vector>

#include "playback/flash_control.h"

namespace mv {

// A movie player for tests: records every call ("Movie stop.swf", "FlashVars ...", "Play",
// "Stop") and plays whenever the test says movies play.
class FakeFlashControl final : public FlashControl {
 public:
  void SetPlays(bool plays) { m_plays = plays; }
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
  void Play() override {
    m_calls.push_back("Play");
    m_playing = m_plays;
  }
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
};

}  // namespace mv
