#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

#include "playback/engine/voice.h"

namespace mv::engine {

// Sums the playing voices, applies a gain and clips: what every output plays.
class Mixer {
 public:
  // What Ready says when no voice plays now: silence can be given for ever.
  static constexpr std::size_t kUnlimited = std::numeric_limits<std::size_t>::max();

  explicit Mixer(int channels)
      : m_channels(channels), m_mix(kBlockFrames * static_cast<std::size_t>(channels)) {}

  void Add(std::shared_ptr<Voice> voice);
  void Remove(const Voice* voice);

  // Fills `frames` frames at `gain`; silence where no voice plays. Called by the output only,
  // from one thread at a time. True when a voice was heard.
  bool Render(std::int16_t* samples, std::size_t frames, float gain);

  // How many frames Render can give before a voice that plays now runs dry (and stalls);
  // kUnlimited when none plays now. For outputs that queue far ahead and need not fill all
  // they are offered at once.
  std::size_t Ready();

  int Channels() const { return m_channels; }

  // When the last frame rendered will have been heard, as the output estimates it; outputs
  // that queue little never say.
  void SetHeardBy(std::chrono::steady_clock::time_point when) {
    m_heardBy.store(when.time_since_epoch().count());
  }
  // The frames rendered but not yet heard now, at `freq` frames a second.
  std::size_t UnheardFrames(int freq) const;

  // Sees every period Render fills, as it leaves (melodivanta-tool's --wav; at the output's
  // gain, which is 1 where the Pulse server applies the volume); set before the output starts.
  using Tap = std::function<void(const std::int16_t* samples, std::size_t frames)>;
  void SetTap(Tap tap) { m_tap = std::move(tap); }

 private:
  // Render sums a period this many frames at a time: a server that asks for seconds at once
  // costs no larger scratch.
  static constexpr std::size_t kBlockFrames = 1024;

  // Render's work for one block of up to kBlockFrames frames.
  bool RenderBlock(std::int16_t* samples, std::size_t frames, float gain);

  int m_channels;
  std::vector<std::int32_t> m_mix;  // the output's thread only
  std::atomic<std::chrono::steady_clock::rep> m_heardBy{0};
  Tap m_tap;
  // Held by the output while it mixes and by Add/Remove for a push or an erase; no slow work
  // ever happens under it.
  std::mutex m_mutex;
  // -- Protected by m_mutex.
  std::vector<std::shared_ptr<Voice>> m_voices;
};

}  // namespace mv::engine
