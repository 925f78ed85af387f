#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "playback/audio_library.h"
#include "playback/engine/voice.h"

namespace mv::engine {

// A stream its caller feeds (StreamCreatePush): a voice whose ring has one writer, the thread
// that calls Put, and no decoder or network thread. The first ChannelPlay adds it to the mix.
class PushStream {
 public:
  // The queue's length: room for a few periods of whatever the caller generates.
  static constexpr int kQueueSeconds = 8;

  PushStream(int freq, int channels);

  // Queues `length` bytes (BASS_STREAMPROC_END may be or'ed in); BASS_OK with the bytes now
  // queued in `queued`, or the error code. The caller's thread only.
  int Put(const void* buffer, std::uint32_t length, std::int64_t& queued);
  // BASS_ACTIVE_*, with the output held or not.
  std::uint32_t Active(bool outputHeld) const;
  const std::shared_ptr<Voice>& GetVoice() const { return m_voice; }
  // True once, at the first play: the voice goes into the mix then.
  bool TakeFirstPlay() { return !m_inMix.exchange(true); }

 private:
  std::shared_ptr<Voice> m_voice;
  std::atomic<bool> m_inMix{false};
  bool m_ended = false;  // the caller's thread only
};

// The engine's push streams by handle, locked on their own: taken only under the engine's
// table lock or with no lock held, never the other way round.
class PushStreams {
 public:
  void Add(AudioHandle handle, std::shared_ptr<PushStream> stream);
  std::shared_ptr<PushStream> Find(AudioHandle handle) const;
  // Out of the table; null when it holds no such stream.
  std::shared_ptr<PushStream> Take(AudioHandle handle);
  void Clear();
  // Whether one of them is heard: the output runs for it.
  bool AnyPlaying() const;

 private:
  mutable std::mutex m_mutex;
  // -- Protected by m_mutex.
  std::map<AudioHandle, std::shared_ptr<PushStream>> m_streams;
};

}  // namespace mv::engine
