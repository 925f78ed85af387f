#include "playback/engine/voice.h"

#include <algorithm>

namespace mv::engine {

bool Voice::Mix(std::int32_t* mix, std::size_t frames) {
  if (!m_playing.load() || m_stalled.load() || m_ended.load()) {
    return false;
  }
  if (m_flushing.load()) {
    m_ring.Skip(m_ring.Buffered());
    Notify();
    return false;
  }
  std::size_t firstLive = m_firstLive.load();
  if (m_ring.ReadFrames() < firstLive) {
    m_ring.Skip(firstLive - m_ring.ReadFrames());
  }
  if (m_ring.Buffered() == 0 && m_ring.ReadFrames() == firstLive && firstLive > 0) {
    // Just after a jump to live, before its first frame: silence, not a stall to refill after.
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
      m_history[at % kHistoryKept].store(
          static_cast<std::int16_t>(sum / static_cast<std::int32_t>(channels)),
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
      Notify();
      return done > 0;
    }
  }
  m_historyAt.store(at, std::memory_order_release);
  // Pairs with the fence in WaitForRoom: either this sees the room wanted, or the decoder sees
  // the frames just taken.
  std::atomic_thread_fence(std::memory_order_seq_cst);
  if (m_ring.Free() >= m_wantRoom.load()) {
    Notify();
  }
  return true;
}

void Voice::BeginFlush() {
  m_flushing.store(true);
  Notify();
}

void Voice::EndFlush(std::size_t firstLive) {
  // Stored before the flag: a Mix that sees the flush over sees where live begins.
  m_firstLive.store(firstLive);
  m_flushing.store(false);
}

void Voice::Notify() {
  m_news.fetch_add(1);
  m_news.notify_all();
}

template <typename Done>
bool Voice::WaitFor(Done done) {
  while (true) {
    // Read before done() is checked: a Notify between the check and the wait changes the counter,
    // so the wait returns at once.
    std::uint32_t seen = m_news.load();
    if (done()) {
      return true;
    }
    // Checked after done(), so a Wake that meets a fulfilled condition stays pending for the next
    // wait.
    if (m_woken.exchange(false)) {
      return false;
    }
    m_news.wait(seen);
  }
}

bool Voice::WaitForRoom(std::size_t frames) {
  m_wantRoom.store(frames);
  std::atomic_thread_fence(std::memory_order_seq_cst);
  // A stalled voice reads no frames, so waiting on for room would never end.
  return WaitFor([&] { return m_ring.Free() >= frames || m_stalled.load(); });
}

bool Voice::WaitUntilEnded() {
  return WaitFor([&] { return m_ended.load(); });
}

void Voice::Wake() {
  m_woken.store(true);
  Notify();
}

void Voice::History(std::array<float, kHistory>& out, std::size_t unheard) const {
  std::size_t at = m_historyAt.load(std::memory_order_acquire);
  std::size_t end = at - std::min({unheard, at, kHistoryKept - kHistory});
  for (std::size_t i = 0; i < kHistory; ++i) {
    // Before the first frame mixed there is silence.
    out[i] = end + i < kHistory
                 ? 0.0f
                 : m_history[(end + i - kHistory) % kHistoryKept].load(std::memory_order_relaxed) /
                       32768.0f;
  }
}

}  // namespace mv::engine
