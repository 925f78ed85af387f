/*
 * Queues the caller's 16-bit samples in a voice's ring, and keeps the table that finds such
 * streams by handle. Put makes its checks before it writes, so a refused call leaves the ring and
 * `queued` as they were. The end is marked only after the last samples are in. The table hands out
 * shared pointers, so a stream that was found outlives its removal; the table's lock covers the
 * map, not what Put does.
 */
#include "playback/engine/push_stream.h"

#include <algorithm>

namespace mv::engine {

PushStream::PushStream(int freq, int channels)
    : m_voice(std::make_shared<Voice>(static_cast<std::size_t>(freq) * kQueueSeconds, channels)) {}

int PushStream::Put(const void* buffer, std::uint32_t length, std::int64_t& queued) {
  PcmRing& ring = m_voice->Ring();
  const std::size_t frameBytes = static_cast<std::size_t>(ring.Channels()) * sizeof(std::int16_t);
  const bool ends = (length & BASS_STREAMPROC_END) != 0;
  const std::size_t bytes = length & ~BASS_STREAMPROC_END;
  // In stereo a frame is 2 * 2 = 4 bytes, so 6 bytes are refused. Null passes with zero bytes, to
  // send the end alone or ask for the fill.
  if (bytes % frameBytes != 0 || (buffer == nullptr && bytes != 0)) return BASS_ERROR_ILLPARAM;
  // After the end, an empty put without the flag still reports what is queued.
  if (m_ended && (bytes != 0 || ends)) return BASS_ERROR_ENDED;
  const std::size_t frames = bytes / frameBytes;
  if (frames > ring.Free()) return BASS_ERROR_MEM;
  if (frames > 0) {
    ring.Write(static_cast<const std::int16_t*>(buffer), frames);
    // The output found the queue empty before: it plays again from what came. A stall it marks
    // just after this look ends at the next put.
    if (m_voice->Stalled()) m_voice->ClearStall();
  }
  if (ends) {
    m_ended = true;
    m_voice->SetSourceEnded();
  }
  queued = static_cast<std::int64_t>(ring.Buffered() * frameBytes);
  return BASS_OK;
}

std::uint32_t PushStream::Active(bool outputHeld) const {
  // Stopped outranks a held output, and a held output hides a stall.
  if (!m_voice->Playing() || m_voice->Ended()) return BASS_ACTIVE_STOPPED;
  if (outputHeld) return BASS_ACTIVE_PAUSED;
  return m_voice->Stalled() ? BASS_ACTIVE_STALLED : BASS_ACTIVE_PLAYING;
}

void PushStreams::Add(AudioHandle handle, std::shared_ptr<PushStream> stream) {
  std::lock_guard lock(m_mutex);
  m_streams[handle] = std::move(stream);
}

std::shared_ptr<PushStream> PushStreams::Find(AudioHandle handle) const {
  std::lock_guard lock(m_mutex);
  auto it = m_streams.find(handle);
  return it == m_streams.end() ? nullptr : it->second;
}

std::shared_ptr<PushStream> PushStreams::Take(AudioHandle handle) {
  std::lock_guard lock(m_mutex);
  auto it = m_streams.find(handle);
  if (it == m_streams.end()) return nullptr;
  std::shared_ptr<PushStream> stream = std::move(it->second);
  m_streams.erase(it);
  return stream;
}

void PushStreams::Clear() {
  std::lock_guard lock(m_mutex);
  m_streams.clear();
}

bool PushStreams::AnyPlaying() const {
  std::lock_guard lock(m_mutex);
  return std::any_of(m_streams.begin(), m_streams.end(), [](const auto& entry) {
    const auto& voice = entry.second->GetVoice();
    return voice->Playing() && !voice->Ended();
  });
}

}  // namespace mv::engine
