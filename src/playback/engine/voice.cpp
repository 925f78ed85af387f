#include "playback/engine/voice.h"

#include <algorithm>

namespace mv::engine {

bool Voice::Mix(std::int32_t* mix, std::size_t frames) {
  if (!m_playing.load() || m_stalled.load() || m_ended.load()) {
    return false;
  }
  auto channels = static_cast<std::size_t>(m_ring.Channels());
  std::size_t perPass = m_scratch.size() / channels;
  std::size_t at = m_historyAt.load(std::memory_order_relaxed);
  std::size_t done = 0;
  while (done < frames) {
    std::size_t want = std::min(perPass, frames - done);
    std::size_t got = m_ring.Read(m_scratch.data(), want);
    for (std::size_t f = 0; f < got; ++f) {
      std::int32_t sum = 0;
      for (std::size_t c = 0; c < channels; ++c) {
        std::int16_t s = m_scratch[f * channels + c];
        mix[(done + f) * channels + c] += s;
        sum += s;
      }
      m_history[at % kHistory].store(static_cast<float>(sum) / (32768.0f * static_cast<float>(channels)),
                                     std::memory_order_relaxed);
      ++at;
    }
    done += got;
    if (got < want) {
      if (m_sourceEnded.load()) {
        m_ended.store(true);
      } else {
        m_stalled.store(true);
      }
      m_historyAt.store(at, std::memory_order_release);
      m_room.notify_all();
      return done > 0;
    }
  }
  m_historyAt.store(at, std::memory_order_release);
  if (m_ring.Free() >= m_wantRoom.load()) {
    m_room.notify_all();
  }
  return true;
}

bool Voice::WaitForRoom(std::size_t frames, std::chrono::milliseconds atMost) {
  std::unique_lock lock(m_waitMutex);
  m_wantRoom.store(frames);
  // The callback notifies without the lock, so a wake-up can slip by: the wait is bounded.
  return m_room.wait_for(lock, atMost,
                         [&] { return m_ring.Free() >= frames || m_stalled.load(); });
}

bool Voice::WaitUntilEnded(std::chrono::milliseconds atMost) {
  std::unique_lock lock(m_waitMutex);
  return m_room.wait_for(lock, atMost, [&] { return m_ended.load(); });
}

void Voice::Wake() { m_room.notify_all(); }

void Voice::History(std::array<float, kHistory>& out) const {
  std::size_t at = m_historyAt.load(std::memory_order_acquire);
  for (std::size_t i = 0; i < kHistory; ++i) {
    out[i] = m_history[(at + i) % kHistory].load(std::memory_order_relaxed);
  }
}

}  // namespace mv::engine
