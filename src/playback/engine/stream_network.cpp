/*
 * Feeds a stream's network bytes to its buffer. RunNetwork connects, follows playlists until an
 * answer turns out to be audio, and hands a live stream that broke to KeepReconnecting. Connect
 * runs one HTTP exchange and decides from the first body bytes whether they are audio, a playlist
 * or HLS; audio passes through the IcyDemux to the Ogg scanner, the download callback and
 * m_buffer. Tags, stream address and demuxer name are written under m_mutex, and the syncs that
 * announce new tags are raised after it is released.
 */
#include <chrono>

#include "base/log.h"
#include "playback/engine/formats.h"
#include "playback/engine/icy_demux.h"
#include "playback/engine/ogg_title_scanner.h"
#include "playback/engine/playlist_answer.h"
#include "playback/engine/reconnect_schedule.h"
#include "playback/engine/stream.h"
#include "playback/engine/stream_address.h"

namespace mv::engine {
namespace {

constexpr int kPlaylistLevels = 3;
constexpr std::size_t kPlaylistMaxBytes = 65536;
constexpr std::size_t kSniffBytes = 512;

}  // namespace

void Stream::RunNetwork() {
  std::string url = m_url;
  HttpResult result{HttpEnd::Closed};
  // Levels 0, 1 and 2 may each follow a playlist, so at most four connections are made. A playlist
  // entry found at level 3 is not followed and ends in the last branch below as a failure.
  for (int level = 0;; ++level) {
    bool streamed = false;
    std::string next;
    result = Connect(url, streamed, next);
    if (streamed) {
      break;
    }
    if (!next.empty() && level < kPlaylistLevels) {
      AddressKind kind = ClassifyAddress(next);
      if (kind == AddressKind::Ffmpeg) {
        Report(Phase::Direct, 0, next);
        return;
      }
      if (kind == AddressKind::Http) {
        url = next;
        continue;
      }
      LogWarning("engine", AddressForLog(url) + " names a stream of no kind the engine plays");
      Report(Phase::Failed, BASS_ERROR_ILLPARAM);
    } else if (result.end == HttpEnd::Abandoned) {
      // Handed to FFmpeg (HLS), or a playlist that was too long or named nothing.
      LogWarning("engine", AddressForLog(url) + " answered no audio and no playlist to follow");
      Report(Phase::Failed, BASS_ERROR_FILEFORM);
    } else {
      int error = result.error ? result.error : BASS_ERROR_FILEOPEN;
      LogWarning("engine", AddressForLog(url) + " cannot be opened: error " +
                               std::to_string(error) +
                               (result.code ? ", status " + std::to_string(result.code) : ""));
      Report(Phase::Failed, error);
    }
    m_buffer.Finish();
    return;
  }
  // A file of a known length that arrived whole has ended; a live stream that broke has not,
  // even when it broke before the decoder opened (a relay that sends its burst and closes).
  if (!m_stop.load() && result.end != HttpEnd::Complete) {
    KeepReconnecting();
  }
  m_buffer.Finish();
  if (m_proc && !m_stop.load()) {
    // A null pointer with length 0 tells the callback that the download is over; OnAnswer also
    // passes length 0, but with a pointer to the header text. A stopped stream gets no such call.
    m_proc(nullptr, 0, m_user);
  }
}

void Stream::KeepReconnecting() {
  using Clock = ReconnectSchedule::Clock;
  while (!m_stop.load()) {
    // Runs once for each lost connection, not for each attempt: the attempts are made in the inner
    // loop.
    m_buffer.EndSegment();
    std::string url;
    {
      std::lock_guard lock(m_mutex);
      // OnAnswer stored this address when the audio began, so a reconnect goes straight to the
      // stream and not through the playlist again. It is copied because OnAnswer takes m_mutex
      // itself during Connect.
      url = m_streamUrl;
    }
    LogInfo("engine", "the connection to " + AddressForLog(url) + " broke; reconnecting");
    // Each break gets a schedule of its own, so a stream that came back has the full reconnectMs
    // again at its next break.
    ReconnectSchedule schedule(Clock::now(), std::chrono::milliseconds(m_config.reconnectMs));
    bool resumed = false;
    // An empty answer from Next ends the attempts, and the code after the loop then gives up.
    for (auto at = schedule.Next(Clock::now()); at; at = schedule.Next(Clock::now())) {
      {
        std::unique_lock lock(m_mutex);
        // The predicate lets only a stop end the wait early; other notifications on m_phaseChanged
        // leave the attempt at its time.
        m_phaseChanged.wait_until(lock, *at, [&] { return m_stop.load(); });
      }
      if (m_stop.load()) {
        return;
      }
      std::string next;
      // Whatever the server answers meanwhile (Icecast's 404 while the source is gone, a 503, a
      // refused connection), the next attempt comes on the schedule.
      Connect(url, resumed, next);
      if (resumed || m_stop.load()) {
        break;
      }
      // A relay that closes after each burst is back at the first attempt: only a longer
      // break is news.
      if (!m_reconnecting.exchange(true)) {
        m_syncs.Raise(MV_SYNC_RECONNECTING);
      }
    }
    if (!resumed) {
      if (!m_stop.load()) {
        LogWarning("engine", AddressForLog(url) + " did not come back; given up");
        m_syncs.Raise(MV_SYNC_GAVE_UP);
      }
      return;
    }
  }
}

// Returns only when the exchange is over. `streamed` turns true once audio began and `next`
// receives the address a playlist names; neither is cleared here, so callers pass them in as false
// and empty.
HttpResult Stream::Connect(const std::string& url, bool& streamed, std::string& next) {
  enum class Mode { Undecided, Audio, Playlist, Hand };
  Mode mode = Mode::Undecided;
  HttpAnswer answer;
  std::string body;
  std::unique_ptr<IcyDemux> demux;
  std::unique_ptr<OggTitleScanner> titles;
  bool cancelled = false;

  // Called once, with the first piece of the body, since the headers alone may not tell a playlist
  // from audio. It sets the mode in every path, and for audio it also builds the demux that onBody
  // feeds.
  auto decide = [&](const std::uint8_t* data, std::size_t size) {
    std::string media = MediaType(answer.contentType);
    std::string demuxer = DemuxerForMediaType(media);
    PlaylistKind kind = PlaylistKind::None;
    // A media type that names another demuxer is believed without looking at the body. "asf" is
    // checked as well, because an ASX playlist can arrive under a type that maps to it.
    if (demuxer.empty() || demuxer == "asf") {
      std::string head(reinterpret_cast<const char*>(data), std::min(size, kSniffBytes));
      kind = DetectPlaylist(media, LowerPath(answer.url.empty() ? url : answer.url), head);
    }
    if (kind == PlaylistKind::Hls) {
      Report(Phase::Direct, 0, answer.url.empty() ? url : answer.url);
      mode = Mode::Hand;
      return;
    }
    // With playlists switched off, or once m_established is set, the same bytes go on as audio
    // instead.
    if (kind != PlaylistKind::None && m_config.playlists && !m_established.load()) {
      mode = Mode::Playlist;
      return;
    }
    mode = Mode::Audio;
    {
      std::lock_guard lock(m_mutex);
      m_demuxer = kind == PlaylistKind::Asx ? "" : demuxer;
    }
    OnAnswer(answer);
    if (demuxer == "ogg") {
      titles = std::make_unique<OggTitleScanner>(
          [this](std::vector<std::string> tags) { OnOggChange(std::move(tags)); });
    }
    demux = std::make_unique<IcyDemux>(
        answer.metaint,
        [&](const std::uint8_t* audio, std::size_t n) {
          // Scanned before the write, which may wait for room: a new title shows at once.
          if (titles) {
            // Read before Feed so that the mutex is taken only for the piece in which the scanner
            // first recognises the stream, not for each piece after it.
            bool known = titles->Recognised();
            titles->Feed(audio, n);
            if (!known && titles->Recognised()) {
              std::lock_guard lock(m_mutex);
              m_oggScanned = true;
            }
          }
          // The download callback gets the stream's own bytes, without the metadata.
          if (m_proc && !m_stop.load()) m_proc(audio, static_cast<std::uint32_t>(n), m_user);
          // One Feed may deliver several pieces. After the first failed Write the flag stays set
          // and the rest are not written; onBody then returns false.
          cancelled = cancelled || !m_buffer.Write(audio, n);
        },
        [&](std::string text) { OnMeta(std::move(text)); });
    streamed = true;
    // Ready is reported once the tags, address and demuxer name are stored, but before the first
    // audio reaches the buffer: onBody feeds the demux only after decide returns.
    Report(Phase::Ready);
    if (m_reconnecting.exchange(false)) {
      m_syncs.Raise(MV_SYNC_RECONNECTED);
    }
  };

  HttpConnection::Events events;
  events.onAnswer = [&](const HttpAnswer& a) {
    answer = a;
    return !m_stop.load();
  };
  events.onBody = [&](const std::uint8_t* data, std::size_t size) {
    if (mode == Mode::Undecided) {
      decide(data, size);
    }
    switch (mode) {
      case Mode::Audio:
        demux->Feed(data, size);
        return !cancelled;
      case Mode::Playlist:
        body.append(reinterpret_cast<const char*>(data), size);
        // A body of exactly 65536 bytes still passes; one byte more makes this false.
        return body.size() <= kPlaylistMaxBytes;
      case Mode::Hand:
      case Mode::Undecided: return false;
    }
    return false;
  };
  // The events refer to local variables of this call, so they must not be used after Connect
  // returns.
  HttpResult result = m_connection.Run(url, events);
  bool ended = result.end == HttpEnd::Closed || result.end == HttpEnd::Complete;
  if (mode == Mode::Undecided && answer.code >= 200 && answer.code < 300 && ended) {
    // An answer without a body: nothing to play, nothing to follow.
    result = {HttpEnd::Refused, BASS_ERROR_FILEFORM, answer.code};
  }
  if (mode == Mode::Playlist && ended) {
    // Detected again from the collected body, because the first piece may have been shorter than
    // kSniffBytes: if it held 100 bytes, up to 512 are looked at now.
    PlaylistKind kind = DetectPlaylist(MediaType(answer.contentType),
                                       LowerPath(answer.url.empty() ? url : answer.url),
                                       body.substr(0, kSniffBytes));
    if (auto entry = FirstPlaylistEntry(kind, body)) {
      // A relative entry is resolved against the address that answered, or the requested one if
      // the answer names none. An entry that cannot be resolved is passed on as it stands for
      // ClassifyAddress to judge.
      next = ResolveAddress(answer.url.empty() ? url : answer.url, *entry);
      if (next.empty()) {
        next = *entry;
      }
    } else {
      result = {HttpEnd::Refused, BASS_ERROR_FILEFORM, answer.code};
    }
  }
  return result;
}

void Stream::OnAnswer(const HttpAnswer& answer) {
  {
    std::lock_guard lock(m_mutex);
    // A new connection brings fresh tags and a fresh metadata state.
    m_tagIcy.reset();
    m_tagHttp.reset();
    (answer.IsIcy() ? m_tagIcy : m_tagHttp) = answer.lines;
    m_tagMeta.reset();
    m_streamUrl = answer.url;
  }
  if (m_proc && (m_flags & BASS_STREAM_STATUS) && !m_stop.load()) {
    std::string text;
    // Each line ends in a zero and one more zero closes the list: "A" and "BC" become A,0,B,C,0,0.
    // The callback is told length 0, so it needs that double zero to find the end.
    for (const std::string& line : answer.lines) {
      text += line;
      text += '\0';
    }
    text += '\0';
    m_proc(text.data(), 0, m_user);
  }
}

void Stream::OnOggChange(std::vector<std::string> tags) {
  {
    std::lock_guard lock(m_mutex);
    m_tagOgg = std::move(tags);
  }
  m_syncs.Raise(BASS_SYNC_OGG_CHANGE);
}

void Stream::OnMeta(std::string text) {
  {
    std::lock_guard lock(m_mutex);
    // Repeated metadata raises no sync. OnAnswer resets m_tagMeta, so the first title after a
    // reconnect is announced even if it is the old one.
    if (m_tagMeta == text) {
      return;
    }
    m_tagMeta = std::move(text);
  }
  m_syncs.Raise(BASS_SYNC_META);
}

}  // namespace mv::engine
