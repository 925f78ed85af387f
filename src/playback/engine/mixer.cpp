/*
 * Sums the voices into 32-bit scratch block by block, then scales, clips and rounds to 16 bits.
 * The mutex guards only the voice list, so scaling and the tap run outside it. Render locks afresh
 * for each block, so a voice can join or leave between two blocks of one call.
 */
#include "playback/engine/mixer.h"

#include <algorithm>
#include <cmath>

namespace mv::engine {

void Mixer::Add(std::shared_ptr<Voice> voice) {
  std::lock_guard lock(m_mutex);
  m_voices.push_back(std::move(voice));
}

void Mixer::Remove(const Voice* voice) {
  // Declared before the lock because locals are destroyed in reverse order.
  std::shared_ptr<Voice> last;  // freed after the lock is released
  std::lock_guard lock(m_mutex);
  auto it = std::find_if(m_voices.begin(), m_voices.end(),
                         [&](const auto& v) { return v.get() == voice; });
  if (it != m_voices.end()) {
    last = std::move(*it);
    m_voices.erase(it);
  }
}

bool Mixer::Render(std::int16_t* samples, std::size_t frames, float gain) {
  bool heard = false;
  for (std::size_t done = 0; done < frames; done += kBlockFrames) {
    std::size_t block = std::min(kBlockFrames, frames - done);
    heard =
        RenderBlock(samples + done * static_cast<std::size_t>(m_channels), block, gain) || heard;
  }
  if (m_tap) {
    m_tap(samples, frames);
  }
  return heard;
}

bool Mixer::RenderBlock(std::int16_t* samples, std::size_t frames, float gain) {
  std::size_t count = frames * static_cast<std::size_t>(m_channels);
  std::fill_n(m_mix.begin(), count, 0);
  bool heard = false;
  {
    std::lock_guard lock(m_mutex);
    for (const auto& voice : m_voices) {
      // Mix stands left of || so that a voice already heard never short-circuits the later ones.
      heard = voice->Mix(m_mix.data(), frames) || heard;
    }
  }
  // Rounded half away from zero, as std::round does, without its library call per sample (2 %
  // of a play's CPU).
  for (std::size_t i = 0; i < count; ++i) {
    const float v = std::clamp(static_cast<float>(m_mix[i]) * gain, -32768.0f, 32767.0f);
    // The cast truncates, so even the clamped extremes fit: 32767.5 gives 32767 and -32768.5 gives
    // -32768.
    samples[i] = static_cast<std::int16_t>(v + (v >= 0.0f ? 0.5f : -0.5f));
  }
  return heard;
}

std::size_t Mixer::Ready() {
  std::size_t ready = kUnlimited;
  std::lock_guard lock(m_mutex);
  for (const auto& voice : m_voices) {
    if (voice->Sounding()) {
      ready = std::min(ready, voice->Ring().Buffered());
    }
  }
  return ready;
}

std::size_t Mixer::UnheardFrames(int freq) const {
  using Clock = std::chrono::steady_clock;
  // Until SetHeardBy is called the stored time is 0, which normally lies in the past and gives 0
  // frames.
  auto left = Clock::duration(m_heardBy.load()) - Clock::now().time_since_epoch();
  if (left <= Clock::duration::zero()) {
    return 0;
  }
  return static_cast<std::size_t>(std::chrono::duration<double>(left).count() * freq);
}

}  // namespace mv::engine
