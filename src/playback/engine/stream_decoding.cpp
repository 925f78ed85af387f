#include <chrono>

#include "playback/engine/reconnect_schedule.h"
#include "playback/engine/stream.h"

namespace mv::engine {

int Stream::OpenFromBuffer(Decoder& decoder) {
  DecoderSource source;
  source.buffer = &m_buffer;
  source.timeoutMs = m_config.timeoutMs;
  source.stop = &m_stop;
  {
    std::lock_guard lock(m_mutex);
    source.demuxer = m_demuxer;
  }
  return decoder.Open(source);
}

int Stream::OpenDirect(Decoder& decoder) {
  DecoderSource source;
  source.timeoutMs = m_config.timeoutMs;
  source.stop = &m_stop;
  {
    std::lock_guard lock(m_mutex);
    source.url = m_directUrl;
  }
  // FFmpeg has no "mms" protocol: it is MMS over HTTP, or else over TCP.
  if (source.url.rfind("mms://", 0) == 0) {
    std::string rest = source.url.substr(3);
    source.url = "mmsh" + rest;
    int error = decoder.Open(source);
    if (error == 0 || m_stop.load()) {
      return error;
    }
    source.url = "mmst" + rest;
  }
  return decoder.Open(source);
}

void Stream::TakeFormat(const Decoder& decoder, bool raiseChange, bool inStream) {
  std::uint32_t sync = 0;
  {
    std::lock_guard lock(m_mutex);
    m_info.freq = static_cast<std::uint32_t>(decoder.Freq());
    m_info.chans = static_cast<std::uint32_t>(decoder.Channels());
    m_info.ctype = decoder.ChannelType();
    m_bitRate = decoder.BitRate();
    m_container = decoder.Container();
    std::vector<std::string> tags = decoder.Tags();
    if (m_container == "ogg") {
      if (inStream && m_oggScanned) {
        return;  // announced by the network thread as the new stream arrived
      }
      if (raiseChange && m_tagOgg != tags) {
        sync = BASS_SYNC_OGG_CHANGE;
      }
      m_tagOgg = std::move(tags);
    } else if (m_container == "asf") {
      if (raiseChange && m_tagWma != tags) {
        sync = BASS_SYNC_WMA_CHANGE;
      }
      m_tagWma = std::move(tags);
    }
  }
  if (sync != 0) {
    m_syncs.Raise(sync);
  }
}

void Stream::TakeScriptCommands(Decoder& decoder) {
  for (std::string& line : decoder.TakeScriptCommands()) {
    {
      std::lock_guard lock(m_mutex);
      m_tagWmaMeta = std::move(line);
    }
    m_syncs.Raise(BASS_SYNC_WMA_META);
  }
}

void Stream::RunDecoder(std::unique_ptr<Decoder> decoder) {
  std::vector<std::int16_t> pcm;
  // Set while the output's stall is served by a refill, until the output plays again.
  bool holding = false;
  while (!m_stop.load()) {
    if (!m_voice->Stalled()) {
      holding = false;
    } else if (!holding) {
      // The output ran dry: let the download buffer refill before playing on.
      if (!Direct()) {
        HoldForPrebuffer();
      }
      holding = true;
    }
    if (m_buffer.TakeJump()) {
      // The demuxer's bytes and the voice's frames are from before the jump: a new decoder
      // opens on the live bytes, and its frames are the first heard.
      decoder.reset();
      if (!(decoder = OpenAfterJump())) {
        break;
      }
      continue;
    }
    DecodeStatus status = decoder->Next(pcm);
    m_decoderUnread.store(status == DecodeStatus::End ? 0 : decoder->UnreadBytes());
    if (status == DecodeStatus::End) {
      decoder.reset();
      if (m_stop.load() || !(decoder = m_buffer.TakeJump() ? OpenAfterJump() : Reopen())) {
        break;
      }
      // A reconnection refilled the buffer before its first byte was decoded: the stall the
      // break left is served. Refilling again would wait for what the new decoder read.
      holding = true;
      continue;
    }
    if (decoder->TakeTagsChanged()) {
      TakeFormat(*decoder, true, true);
    }
    TakeScriptCommands(*decoder);
    if (status == DecodeStatus::Frames) {
      FollowBitRate(*decoder);
    }
    if (!pcm.empty() && !Deliver(pcm)) {
      break;
    }
  }
  FinishPlaying();
}

std::unique_ptr<Decoder> Stream::OpenAfterJump() {
  auto decoder = std::make_unique<Decoder>(m_config.outFreq, m_config.outChannels);
  if (OpenFromBuffer(*decoder) != 0) {
    decoder = m_stop.load() ? nullptr : Reopen();
  } else {
    TakeFormat(*decoder, true);
  }
  m_decoderUnread.store(0);
  // Every frame from before the jump is dropped unheard; the new decoder's are the first heard.
  m_voice->EndFlush(m_voice->Ring().WrittenFrames());
  return decoder;
}

std::unique_ptr<Decoder> Stream::Reopen() {
  if (!Direct()) {
    // The network thread reconnects; each new connection is a new segment of the buffer.
    while (m_buffer.NextSegment()) {
      // The new connection fills the buffer's prebuffer share before the decoder opens on it.
      // Opened at once, the decoder played what it read while probing the format, the output
      // then ran dry and waited for the whole share: a burst, then seconds of silence.
      HoldForPrebuffer();
      auto decoder = std::make_unique<Decoder>(m_config.outFreq, m_config.outChannels);
      if (OpenFromBuffer(*decoder) == 0) {
        TakeFormat(*decoder, true);
        return decoder;
      }
      if (m_stop.load()) {
        break;
      }
    }
    return nullptr;
  }
  using Clock = ReconnectSchedule::Clock;
  ReconnectSchedule schedule(Clock::now(), std::chrono::milliseconds(m_config.reconnectMs));
  for (auto at = schedule.Next(Clock::now()); at; at = schedule.Next(Clock::now())) {
    {
      std::unique_lock lock(m_mutex);
      m_phaseChanged.wait_until(lock, *at, [&] { return m_stop.load(); });
    }
    if (m_stop.load()) {
      return nullptr;
    }
    auto decoder = std::make_unique<Decoder>(m_config.outFreq, m_config.outChannels);
    if (OpenDirect(*decoder) == 0) {
      TakeFormat(*decoder, true);
      return decoder;
    }
  }
  return nullptr;
}

void Stream::HoldForPrebuffer() {
  m_buffer.Hold(m_buffer.Limit() * static_cast<std::size_t>(m_config.prebufPercent) / 100);
}

bool Stream::Deliver(std::vector<std::int16_t>& pcm) {
  m_leveller.Process(pcm);
  PcmRing& ring = m_voice->Ring();
  auto channels = static_cast<std::size_t>(ring.Channels());
  std::size_t frames = pcm.size() / channels;
  std::size_t done = 0;
  while (done < frames) {
    if (m_stop.load()) {
      return false;
    }
    std::size_t n = ring.Write(pcm.data() + done * channels, frames - done);
    done += n;
    m_decodedFrames.fetch_add(static_cast<std::int64_t>(n));
    if (done < frames) {
      // A full ring ends a stall: there is enough to play on.
      m_voice->ClearStall();
      // Waking for half the ring at a time keeps the decoder's wake-ups few (four a second
      // with the default half second); the other half still plays meanwhile.
      m_voice->WaitForRoom(std::min(std::max(frames - done, ring.Capacity() / 2), ring.Capacity()));
    }
  }
  pcm.clear();
  return true;
}

void Stream::FinishPlaying() {
  m_voice->SetSourceEnded();
  m_voice->ClearStall();
  while (!m_stop.load()) {
    if (m_voice->WaitUntilEnded()) {
      break;
    }
  }
  std::function<void()> onEnded;
  {
    std::lock_guard lock(m_mutex);
    onEnded = m_onEnded;
  }
  if (onEnded && !m_stop.load()) {
    // Freeing the stream cancels its syncs: the news that it gave up must be on its way first.
    m_syncs.WaitUntilStarted(std::chrono::seconds(1));
    onEnded();
  }
}

}  // namespace mv::engine
