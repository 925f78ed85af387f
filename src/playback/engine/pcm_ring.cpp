/*
 * Passes frames between two threads through a fixed buffer, using running totals instead of
 * wrapped indexes. Each side copies first and then stores its own total with release, paired with
 * the other side's acquire: the reader sees finished samples, and the writer reuses space only
 * after it was read. Written minus read is the fill level, so a full ring and an empty one differ
 * without a spare slot.
 */
#include "playback/engine/pcm_ring.h"

#include <algorithm>

namespace mv::engine {

PcmRing::PcmRing(std::size_t frames, int channels)
    : m_capacity(frames), m_channels(channels), m_samples(frames * static_cast<std::size_t>(channels)) {}

std::size_t PcmRing::Write(const std::int16_t* samples, std::size_t frames) {
  std::size_t written = m_written.load(std::memory_order_relaxed);
  std::size_t read = m_read.load(std::memory_order_acquire);
  std::size_t n = std::min(frames, m_capacity - (written - read));
  auto ch = static_cast<std::size_t>(m_channels);
  for (std::size_t i = 0; i < n;) {
    // With capacity 8 and 6 frames already written and read, 5 new frames go in as 2 at index 6,
    // then 3 at index 0.
    std::size_t at = (written + i) % m_capacity;
    std::size_t run = std::min(n - i, m_capacity - at);
    std::copy_n(samples + i * ch, run * ch, m_samples.begin() + static_cast<std::ptrdiff_t>(at * ch));
    i += run;
  }
  m_written.store(written + n, std::memory_order_release);
  return n;
}

std::size_t PcmRing::Read(std::int16_t* samples, std::size_t frames) {
  std::size_t read = m_read.load(std::memory_order_relaxed);
  std::size_t written = m_written.load(std::memory_order_acquire);
  std::size_t n = std::min(frames, written - read);
  auto ch = static_cast<std::size_t>(m_channels);
  for (std::size_t i = 0; i < n;) {
    std::size_t at = (read + i) % m_capacity;
    std::size_t run = std::min(n - i, m_capacity - at);
    std::copy_n(m_samples.begin() + static_cast<std::ptrdiff_t>(at * ch), run * ch, samples + i * ch);
    i += run;
  }
  m_read.store(read + n, std::memory_order_release);
  return n;
}

std::size_t PcmRing::Skip(std::size_t frames) {
  std::size_t read = m_read.load(std::memory_order_relaxed);
  // Only the total moves; the samples stay until the writer overwrites them.
  std::size_t n = std::min(frames, m_written.load(std::memory_order_acquire) - read);
  m_read.store(read + n, std::memory_order_release);
  return n;
}

std::size_t PcmRing::Buffered() const {
  return m_written.load(std::memory_order_acquire) - m_read.load(std::memory_order_acquire);
}

}  // namespace mv::engine
