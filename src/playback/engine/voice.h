#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "playback/engine/pcm_ring.h"

namespace mv::engine {

// The output side of one stream: its decoded frames, whether it plays, and the mono history of
// what was last heard (for the spectrum). The output callback calls Mix; the decoder thread
// writes into Ring() and waits with WaitForRoom.
class Voice {
 public:
  static constexpr std::size_t kHistory = 1024;
  // What is kept of what was mixed: enough for kHistory frames as far back as an output queues
  // (0.74 s at 44.1 kHz).
  static constexpr std::size_t kHistoryKept = 32768;

  Voice(std::size_t frames, int channels) : m_ring(frames, channels) {}

  PcmRing& Ring() { return m_ring; }
  const PcmRing& Ring() const { return m_ring; }

  // Adds up to `frames` frames into `mix` (interleaved, the ring's channel count); true when it
  // added any. Called by the output callback only; never blocks.
  bool Mix(std::int32_t* mix, std::size_t frames);

  // Waits until the ring has room for `frames` frames, the stream stalled, or Wake; false when
  // the wait ended for another reason than room. Only the callback's news ends the wait: while
  // the output is held or closed it sleeps without waking.
  bool WaitForRoom(std::size_t frames);
  void Wake();
  // Waits until the voice has played its last frame; false after Wake.
  bool WaitUntilEnded();

  void SetPlaying(bool playing) { m_playing.store(playing); }
  bool Playing() const { return m_playing.load(); }
  bool Stalled() const { return m_stalled.load(); }
  void ClearStall() { m_stalled.store(false); }
  // No more frames will come: once the ring is empty the voice has ended.
  void SetSourceEnded() { m_sourceEnded.store(true); }
  bool Ended() const { return m_ended.load(); }
  // Plays now, from its ring: neither stopped, stalled, ended nor dropping frames for a jump.
  bool Sounding() const {
    return m_playing.load() && !m_stalled.load() && !m_ended.load() && !m_flushing.load();
  }

  // A jump to live: until EndFlush every frame is dropped unheard, without a stall.
  void BeginFlush();
  // The decoder writes live frames from frame `firstLive` of the ring on (WrittenFrames before
  // them): those before it are dropped, those from it on are heard.
  void EndFlush(std::size_t firstLive);
  bool Flushing() const { return m_flushing.load(); }

  // kHistory frames, channels averaged, full scale ±1: those mixed last but `unheard` (what
  // the output has queued and not yet played), so they are the ones heard now.
  void History(std::array<float, kHistory>& out, std::size_t unheard) const;

 private:
  PcmRing m_ring;
  std::atomic<bool> m_playing{false};
  std::atomic<bool> m_stalled{false};
  std::atomic<bool> m_sourceEnded{false};
  std::atomic<bool> m_ended{false};
  std::atomic<bool> m_flushing{false};
  std::atomic<std::size_t> m_firstLive{0};
  std::array<std::atomic<std::int16_t>, kHistoryKept> m_history{};
  std::atomic<std::size_t> m_historyAt{0};
  // The room the decoder waits for: the callback wakes it only once that much is free.
  std::atomic<std::size_t> m_wantRoom{0};
  std::array<std::int16_t, 2048> m_scratch{};  // output callback only
  // Counts the callback's news (room, a stall, the end) and Wake: the decoder waits for it to
  // change, a futex wait that no notification can slip past and that takes no lock the
  // callback could meet.
  std::atomic<std::uint32_t> m_news{0};
  // Set by Wake until a wait has seen it.
  std::atomic<bool> m_woken{false};

  void Notify();
  template <typename Done>
  bool WaitFor(Done done);
};

}  // namespace mv::engine
