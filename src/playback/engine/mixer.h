#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "playback/engine/voice.h"

namespace mv::engine {

// Sums the playing voices, applies the master gain and clips: the output's render function.
class Mixer {
 public:
  explicit Mixer(int channels) : m_channels(channels), m_mix(8192 * static_cast<std::size_t>(channels)) {}

  void Add(std::shared_ptr<Voice> voice);
  void Remove(const Voice* voice);

  // Fills `frames` frames; silence where no voice plays. Called by the output only. True when
  // a voice was heard.
  bool Render(std::int16_t* samples, std::size_t frames);

  void SetGain(float gain) { m_gain.store(gain); }
  float Gain() const { return m_gain.load(); }

  // Sees every period Render fills, as it leaves (melodivanta-tool's --wav); set before the
  // output starts.
  using Tap = std::function<void(const std::int16_t* samples, std::size_t frames)>;
  void SetTap(Tap tap) { m_tap = std::move(tap); }

 private:
  int m_channels;
  std::atomic<float> m_gain{1.0f};
  std::vector<std::int32_t> m_mix;  // output thread only
  Tap m_tap;
  // Held by the output callback while it mixes and by Add/Remove for a push or an erase; no
  // slow work ever happens under it.
  std::mutex m_mutex;
  // -- Protected by m_mutex.
  std::vector<std::shared_ptr<Voice>> m_voices;
};

}  // namespace mv::engine
