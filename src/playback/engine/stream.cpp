#include "playback/engine/stream.h"

#include <cstdlib>
#include <thread>

#include "base/log.h"
#include "playback/engine/stream_address.h"

namespace mv::engine {
namespace {

constexpr std::int64_t kUnknownBitRate = 320000;
// How long after the opening the download buffer's size follows the decoder's bit rate.
constexpr int kFollowedSeconds = 2;

// Room for the download buffer at up to 320 kbit/s: 40 bytes per millisecond.
std::size_t BufferCapacity(const StreamConfig& config) {
  // The default 5000 ms gives 200000 bytes; the floor of 16384 counts only below 410 ms.
  return std::max<std::size_t>(16384, static_cast<std::size_t>(config.netBufferMs) * 40);
}

// The download buffer's share of the configured time at `bitRate`.
std::size_t BufferLimit(const StreamConfig& config, std::int64_t bitRate) {
  return static_cast<std::size_t>(config.netBufferMs * bitRate / 8000);
}

}  // namespace

Stream::Stream(AudioHandle handle, std::string url, std::uint32_t flags, StreamConfig config,
               DownloadProc proc, void* user, std::shared_ptr<ThreadTracker> threads)
    : m_handle(handle),
      m_url(std::move(url)),
      m_flags(flags),
      m_config(config),
      m_proc(std::move(proc)),
      m_user(user),
      m_threads(std::move(threads)),
      m_isHttp(ClassifyAddress(m_url) == AddressKind::Http),
      m_buffer(BufferCapacity(m_config)),
      m_connection(m_stop, m_config.timeoutMs),
      m_voice(std::make_shared<Voice>(
          std::max<std::size_t>(4096, static_cast<std::size_t>(m_config.outFreq) *
                                          static_cast<std::size_t>(m_config.bufferMs) / 1000),
          m_config.outChannels)),
      m_leveller(m_config.outFreq, m_config.outChannels, m_config.levelling,
                 m_config.levelGainDb),
      m_syncs(handle) {
  // Until the decoder knows the bit rate, the buffer is sized for 128 kbit/s.
  m_buffer.SetLimit(static_cast<std::size_t>(m_config.netBufferMs) * 16);
  if (!m_isHttp) {
    m_directUrl = m_url;
  }
}

Stream::~Stream() { Stop(); }

int Stream::Create() {
  auto decoder = std::make_unique<Decoder>(m_config.outFreq, m_config.outChannels);
  int error = 0;
  m_threads->Started();
  std::thread([self = shared_from_this()] {
    self->WatchDeadline();
    self->m_threads->Ended();
  }).detach();
  if (m_isHttp) {
    m_threads->Started();
    std::thread network([self = shared_from_this()] {
      self->RunNetwork();
      self->m_threads->Ended();
    });
    NameThread(network, "stream network");
    network.detach();
    Phase phase;
    {
      std::unique_lock lock(m_mutex);
      m_phaseChanged.wait(lock, [&] { return m_phase != Phase::Connecting || m_stop.load(); });
      phase = m_phase;
      error = m_error;
    }
    if (m_stop.load()) {
      return m_timedOut.load() ? BASS_ERROR_TIMEOUT : BASS_ERROR_UNKNOWN;
    }
    if (phase == Phase::Failed) {
      return error ? error : BASS_ERROR_FILEOPEN;
    }
    error = Direct() ? OpenDirect(*decoder) : OpenFromBuffer(*decoder);
    if (error != 0) {
      // The network's own failure (a time-out while the format was probed) says more, and the
      // network thread has logged it.
      std::lock_guard lock(m_mutex);
      if (m_error == 0 && !m_stop.load()) {
        LogWarning("engine", AddressForLog(m_url) + ": no audio found in the answer, error " +
                                 std::to_string(error));
      }
      error = m_error ? m_error : error;
    }
  } else {
    error = OpenDirect(*decoder);
    if (error != 0 && !m_stop.load()) {
      LogWarning("engine", AddressForLog(m_url) + " cannot be opened: error " +
                               std::to_string(error));
    }
  }
  if (m_timedOut.load()) {
    error = BASS_ERROR_TIMEOUT;
  }
  if (error != 0 || m_stop.load()) {
    Stop();
    return error ? error : BASS_ERROR_UNKNOWN;
  }
  TakeFormat(*decoder, false);
  TakeScriptCommands(*decoder);
  std::int64_t bitRate = decoder->BitRate();
  if (bitRate > 0 && !Direct()) {
    m_buffer.SetLimit(BufferLimit(m_config, bitRate));
  }
  m_decoderUnread.store(decoder->UnreadBytes());
  {
    std::lock_guard lock(m_mutex);
    m_established.store(true);
    m_phaseChanged.notify_all();
  }
  m_threads->Started();
  std::thread decoding([self = shared_from_this(), d = std::move(decoder)]() mutable {
    self->RunDecoder(std::move(d));
    self->m_threads->Ended();
  });
  NameThread(decoding, "stream decoder");
  decoding.detach();
  return 0;
}

void Stream::FollowBitRate(const Decoder& decoder) {
  // AAC without a container has no rate of its own: FFmpeg's is the average of the frames parsed
  // so far, at the opening the first frame's alone (124 to 450 kbit/s in 70 openings of one
  // 128 kbit/s station; the first frame of a burst that starts inside one). A buffer sized for
  // too high a rate keeps the opening waiting for audio in real time. The packets' own rate
  // settles within a few frames; only the first seconds are followed, as a variable MP3's
  // rate goes up and down all along.
  if (m_decodedFrames.load() >= std::int64_t{kFollowedSeconds} * m_config.outFreq) {
    return;
  }
  std::int64_t bitRate = decoder.MeasuredBitRate();
  std::lock_guard lock(m_mutex);
  if (bitRate <= 0 || !m_directUrl.empty() || std::abs(bitRate - m_bitRate) * 16 <= m_bitRate) {
    return;
  }
  m_bitRate = bitRate;
  m_buffer.SetLimit(BufferLimit(m_config, bitRate));
}

void Stream::WatchDeadline() {
  {
    std::unique_lock lock(m_mutex);
    if (m_phaseChanged.wait_until(lock, std::chrono::steady_clock::now() + kOpeningDeadline,
                                  [&] { return m_established.load() || m_stop.load(); })) {
      return;
    }
    // Must be set before Stop wakes Create, which reads it to tell a time-out from an ordinary
    // stop.
    m_timedOut.store(true);
  }
  LogWarning("engine", AddressForLog(m_url) + " gave no audio within " +
                           std::to_string(kOpeningDeadline.count()) + " s");
  // Called after the lock's block has ended, because Stop takes m_mutex itself.
  Stop();
}

void Stream::Stop() {
  // The flag comes before the wake-ups, so that a woken thread finds it set. The lock below closes
  // the gap for m_phaseChanged: a waiter has either seen the flag or is already asleep when
  // notified.
  m_stop.store(true);
  m_buffer.Cancel();
  m_connection.Wake();
  m_voice->Wake();
  m_syncs.Cancel();
  std::lock_guard lock(m_mutex);
  // FinishPlaying copies the callback under this mutex, so a stream that ends after this point
  // calls nothing.
  m_onEnded = nullptr;
  m_phaseChanged.notify_all();
}

void Stream::SetOnEnded(std::function<void()> onEnded) {
  std::lock_guard lock(m_mutex);
  m_onEnded = std::move(onEnded);
}

bool Stream::Direct() const {
  std::lock_guard lock(m_mutex);
  return !m_directUrl.empty();
}

void Stream::Report(Phase phase, int error, std::string directUrl) {
  std::lock_guard lock(m_mutex);
  // Only the first report away from Connecting decides the phase. A later failure just leaves its
  // error code, if none is there yet, and Create prefers that code to the decoder's.
  if (m_phase == Phase::Connecting) {
    m_phase = phase;
    m_error = error;
    if (!directUrl.empty()) {
      m_directUrl = std::move(directUrl);
    }
  } else if (phase == Phase::Failed && m_error == 0) {
    m_error = error;
  }
  m_phaseChanged.notify_all();
}

int Stream::Pause(int minutes, const std::filesystem::path& folder) {
  if (Direct()) {
    return BASS_ERROR_NOTAVAIL;
  }
  if (m_paused.load()) {
    return BASS_ERROR_ALREADY;
  }
  std::int64_t bitRate = BitRate();
  {
    std::lock_guard lock(m_mutex);
    if (!m_store) {
      // A rate the decoder does not know is taken as high as radio goes, so the minutes fit.
      auto rate = static_cast<std::uint32_t>(bitRate > 0 ? bitRate : kUnknownBitRate);
      int error = 0;
      m_store = TimeShiftStore::Create(folder, TimeShiftStore::CapacityFor(minutes, rate), error);
      if (!m_store) {
        return BASS_ERROR_FILEOPEN;
      }
      m_liveQueued = Queued(bitRate);
      m_buffer.ShiftInto(m_store.get());
    }
    // The store takes what the pause needs at the stream's rate (a quarter more, for a server a
    // little faster than its bit rate), not all a faster-than-real-time server would send.
    const auto bytesPerSecond =
        static_cast<std::uint64_t>(bitRate > 0 ? bitRate : kUnknownBitRate) / 8 * 5 / 4;
    m_buffer.BoundStore(m_buffer.Fill() + m_buffer.Limit(), bytesPerSecond);
  }
  m_paused.store(true);
  m_voice->SetPlaying(false);
  return 0;
}

void Stream::Resume() {
  {
    std::lock_guard lock(m_mutex);
    // Behind live by the pause, the writer now waits for the decoder as a live one does.
    if (m_store) m_buffer.BoundStore(m_buffer.Fill() + m_buffer.Limit());
  }
  m_paused.store(false);
}

void Stream::GoLive() {
  std::int64_t keep = 0;
  {
    std::lock_guard lock(m_mutex);
    if (!m_store) {
      return;
    }
    keep = m_liveQueued;
  }
  m_voice->BeginFlush();
  m_decoderUnread.store(0);
  m_buffer.JumpToLive(static_cast<std::size_t>(keep));
  // Live again: the store holds no more than a live buffer would.
  m_buffer.BoundStore(m_buffer.Limit());
  m_paused.store(false);
}

std::int64_t Stream::Queued(std::int64_t bitRate) const {
  const PcmRing& ring = m_voice->Ring();
  // Frames being flushed will never be heard.
  auto frames = static_cast<std::int64_t>(m_voice->Flushing() ? 0 : ring.Buffered());
  // Converts frames to stream bytes: 22050 frames at 128000 bit/s and 44100 Hz are 8000 bytes. An
  // unknown rate of 0 makes the voice's share 0.
  auto voiceBytes = frames * bitRate / 8 / m_config.outFreq;
  return static_cast<std::int64_t>(m_buffer.Fill() + m_decoderUnread.load()) + voiceBytes;
}

std::int64_t Stream::BytesBehindLive() const {
  std::int64_t bitRate = BitRate();
  std::lock_guard lock(m_mutex);
  if (!m_store) {
    return 0;
  }
  // The live stream's own fill varies, so the difference can fall below zero.
  return std::max<std::int64_t>(0, Queued(bitRate) - m_liveQueued);
}

std::int64_t Stream::FilePosition(std::uint32_t mode) const {
  if (mode == MV_FILEPOS_BEHIND_LIVE) {
    return Direct() ? -1 : BytesBehindLive();
  }
  std::int64_t end = 0;
  std::int64_t download = 0;
  std::int64_t current = 0;
  if (Direct()) {
    // FFmpeg buffers by itself: the fill is that of the decoded frames.
    const PcmRing& ring = m_voice->Ring();
    std::int64_t frameBytes = 2 * ring.Channels();
    end = static_cast<std::int64_t>(ring.Capacity()) * frameBytes;
    download = m_decodedFrames.load() * frameBytes;
    current = download - static_cast<std::int64_t>(ring.Buffered()) * frameBytes;
  } else {
    end = static_cast<std::int64_t>(m_buffer.Limit());
    // Where the decoder is: what FFmpeg has read ahead (up to 16 kB, a second of 128 kbit/s) is
    // still to be decoded. Counted as gone, it kept an opening on an Icecast burst of four
    // seconds just short of the fill it waits for, until as much came in real time. Read before
    // the bytes taken: a read ahead in between then shows less fill, never more.
    auto unread = static_cast<std::int64_t>(m_decoderUnread.load());
    current = m_buffer.Taken() - unread;
    // Once the whole answer is in, the buffer is as full as it will get: it counts as full,
    // so that waiting for the fill of a short file ends.
    download = m_buffer.Finished() ? current + end : m_buffer.Written();
  }
  switch (mode) {
    case BASS_FILEPOS_END: return end;
    case BASS_FILEPOS_DOWNLOAD: return download;
    case BASS_FILEPOS_CURRENT: return current;
    case BASS_FILEPOS_WMA_BUFFER: return end > 0 ? (download - current) * 100 / end : 0;
    default: return -1;
  }
}

std::optional<std::vector<std::string>> Stream::Tags(std::uint32_t tag) const {
  std::lock_guard lock(m_mutex);
  switch (tag) {
    case BASS_TAG_ICY: return m_tagIcy;
    case BASS_TAG_HTTP: return m_tagHttp;
    case BASS_TAG_OGG: return m_tagOgg;
    case BASS_TAG_WMA: return m_tagWma;
    case BASS_TAG_META:
      return m_tagMeta ? std::optional<std::vector<std::string>>({*m_tagMeta}) : std::nullopt;
    case BASS_TAG_WMA_META:
      return m_tagWmaMeta ? std::optional<std::vector<std::string>>({*m_tagWmaMeta})
                          : std::nullopt;
    default: return std::nullopt;
  }
}

std::int64_t Stream::BitRate() const {
  std::lock_guard lock(m_mutex);
  return m_bitRate;
}

ChannelInfo Stream::Info() const {
  std::lock_guard lock(m_mutex);
  ChannelInfo info = m_info;
  // TakeFormat fills in only the rate, channels and type, so the flags come from the creation.
  info.flags = m_flags;
  return info;
}

}  // namespace mv::engine
