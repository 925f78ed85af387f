#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace mv::engine {

// Decoded 16-bit interleaved frames between one decoder thread (the writer) and the output
// callback (the reader). Lock-free: neither side ever waits for the other inside a call.
class PcmRing {
 public:
  PcmRing(std::size_t frames, int channels);

  // Appends up to `frames` frames; returns how many fitted.
  std::size_t Write(const std::int16_t* samples, std::size_t frames);
  // Takes up to `frames` frames; returns how many there were.
  std::size_t Read(std::int16_t* samples, std::size_t frames);

  // Drops up to `frames` frames unread; the reader's side, like Read.
  std::size_t Skip(std::size_t frames);
  // Frames ever written and ever read or skipped.
  std::size_t WrittenFrames() const { return m_written.load(std::memory_order_acquire); }
  std::size_t ReadFrames() const { return m_read.load(std::memory_order_acquire); }

  std::size_t Buffered() const;
  std::size_t Free() const { return m_capacity - Buffered(); }
  std::size_t Capacity() const { return m_capacity; }
  int Channels() const { return m_channels; }

 private:
  std::size_t m_capacity;
  int m_channels;
  std::vector<std::int16_t> m_samples;
  std::atomic<std::size_t> m_written{0};  // frames ever written; only the writer stores
  std::atomic<std::size_t> m_read{0};     // frames ever read; only the reader stores
};

}  // namespace mv::engine
