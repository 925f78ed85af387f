/*
 * Keeps the state of playback for one current station and passes each change on to the view. Play
 * and Open hand an address to m_openings, which reports back through the PlaybackWindow methods;
 * those store the state, the stream's information and the opened address. State() does not trust
 * the stored state alone but first asks the audio library and the Flash player what is heard.
 * Flash and RTMP addresses take a separate path, from OpenFlash to FlashStartEnded. The stream
 * handle is shared with the openings through CurrentStream.
 */
#include "playback/radio_player.h"

#include <exception>
#include <utility>

#include "lang/text_util.h"
#include "playback/open_stream_worker.h"
#include "playback/time_shift_store.h"

namespace mv {
namespace {

// The movie player's own faults while it loads a movie do not stop the opening.
template <typename Load>
void IgnoringFaults(Load&& load) {
  // An exception leaves the whole of `load`, so a fault in SetMovie also skips the Play that
  // follows it. Only exceptions derived from std::exception are held back.
  try {
    load();
  } catch (const std::exception&) {
    // The player then does not report playing, which the caller handles.
  }
}

}  // namespace

// The order of the members matters here: m_closing is declared before m_openings, so it copies
// `closing` before that is moved from. m_openings receives *this while the members declared after
// it, such as m_station and m_flash, do not exist yet, so its constructor must not call back.
RadioPlayer::RadioPlayer(AudioLibrary& audio, PlayerView& view, const LanguageTexts& texts,
                         std::string serviceHost, std::function<void()> wake,
                         std::function<bool()> closing)
    : m_audio(audio),
      m_view(view),
      m_texts(texts),
      m_serviceHost(std::move(serviceHost)),
      m_closing(closing),
      m_openings(audio, *this, std::move(wake), std::move(closing)) {}

RadioPlayer::~RadioPlayer() {
  // Members declared after m_openings are destroyed before it, so calls from workers must be cut
  // off here, while those members still exist.
  m_openings.Close();
}

void RadioPlayer::Play(const CurrentStation& station) {
  // TogglePlay passes m_station itself, which needs no copy.
  if (&station != &m_station) {
    m_station = station;
  }
  m_nowPlayingText = m_texts.DefaultNowPlayingText();
  SetSongLine(m_nowPlayingText);
  m_view.StationChosen();
  SetStationLine(m_station.StationName, false);
  // This looks at the address opened before, so it has to run ahead of the new opening. When the
  // new station is a Flash one too, the movie is left for OpenFlash to replace.
  if (!IsFlashAddress(m_station.StationUrl)) {
    StopFlashMovie();
  }
  // Set before Choose, so that a state the opening reports at once is not overwritten by this one.
  m_state = PlayerState::kConnecting;
  m_failureReason.clear();
  m_openings.Choose(m_station.StationUrl);
  Changed();
}

// Unlike Play, this leaves the current station, the lines on the window and the last failure
// reason as they are.
void RadioPlayer::Open(const std::string& address) {
  m_state = PlayerState::kConnecting;
  m_openings.Open(address);
  Changed();
}

void RadioPlayer::Stop() {
  StopFlashMovie();
  // The opening is forgotten before the stopped state is stored, so a late report from it cannot
  // bring another state back.
  StopAndFree();
  m_state = PlayerState::kStopped;
  m_failureReason.clear();
  m_view.SetLevelTick(false);
  m_streamInfo = {};
  m_view.SetInfoLine("");
  m_view.PlaybackEnded();
  SetStationLine(m_station.StationName, true);
  Changed();
}

void RadioPlayer::TogglePlay() {
  // Read once, so that all the branches judge the same moment. Connecting, buffering, reconnecting
  // and stalled all end in Stop, so the same action also cancels an opening.
  PlayerState state = State();
  if (state == PlayerState::kPaused) {
    Resume();
  } else if (state == PlayerState::kStopped || state == PlayerState::kFailed) {
    Play(m_station);
  } else {
    Stop();
  }
}

bool RadioPlayer::CanPause() {
  // The position behind live is read in three ways here: negative when the stream has no time
  // shift, 0 at live, and above 0 when it plays behind.
  return !IsFlashAddress(m_openedAddress) && StreamPlaying() &&
         m_audio.StreamGetFilePosition(m_stream, MV_FILEPOS_BEHIND_LIVE) >= 0;
}

bool RadioPlayer::Paused() {
  // The Flash player holds the output of a stream it replaced: that is no pause.
  return !IsFlashAddress(m_openedAddress) && m_stream != 0 &&
         m_audio.ChannelIsActive(m_stream) == BASS_ACTIVE_PAUSED;
}

bool RadioPlayer::Pause(std::string& error) {
  error.clear();
  if (!m_audio.ChannelPause(m_stream)) {
    // Only this error gets a text of its own. For any other the caller sees false with an empty
    // `error`.
    if (m_audio.ErrorGetCode() == BASS_ERROR_FILEOPEN) {
      error = m_texts.Text("090");
    }
    return false;
  }
  m_view.SetInfoLine(InfoLine());
  Changed();
  return true;
}

void RadioPlayer::Resume() {
  // False asks the library to go on from the current position instead of restarting.
  m_audio.ChannelPlay(m_stream, false);
  Changed();
}

bool RadioPlayer::BehindLive() {
  return m_stream != 0 && m_audio.StreamGetFilePosition(m_stream, MV_FILEPOS_BEHIND_LIVE) > 0;
}

void RadioPlayer::GoLive() {
  m_audio.ChannelSetPosition(m_stream, 0, MV_POS_LIVE);
  // At live the distance is 0, so the line falls back to the stream's caption alone.
  m_view.SetInfoLine(InfoLine());
  Changed();
}

std::string RadioPlayer::InfoLine() {
  std::int64_t behind =
      m_stream != 0 ? m_audio.StreamGetFilePosition(m_stream, MV_FILEPOS_BEHIND_LIVE) : -1;
  float kbps = 0;
  std::string text;
  // The bitrate comes in kilobits and is handed on in bits, 128 becoming 128000. If the library
  // cannot tell it, no distance is shown, since a number of bytes alone gives no time.
  if (behind > 0 && m_audio.ChannelGetAttribute(m_stream, BASS_ATTRIB_BITRATE, kbps)) {
    text = BehindLiveText(static_cast<std::uint64_t>(behind),
                          static_cast<std::uint32_t>(kbps * 1000.0f));
  }
  if (text.empty()) return m_streamInfo.caption;
  return m_streamInfo.caption.empty() ? text : m_streamInfo.caption + "  " + text;
}

void RadioPlayer::StopAndFree() {
  m_openings.StopAndFree();
}

void RadioPlayer::StopFlashMovie() {
  if (m_flash && IsFlashAddress(m_openedAddress)) {
    m_flash->SetMovie(kStopMovie);
  }
}

bool RadioPlayer::StreamPlaying() {
  return m_audio.ChannelIsActive(m_stream) == BASS_ACTIVE_PLAYING;
}

bool RadioPlayer::IsPlaying() {
  return StreamPlaying() || (m_flash && m_flash->IsPlaying());
}

PlayerState RadioPlayer::State() {
  // What is heard outranks the stored state: while sound still comes out the answer is kPlaying,
  // even if m_state says connecting or failed.
  if (IsPlaying()) {
    return PlayerState::kPlaying;
  }
  if (Paused()) {
    return PlayerState::kPaused;
  }
  // Past this point the stored state says playing but nothing is heard, and the rest finds out
  // why.
  if (m_state != PlayerState::kPlaying) {
    return m_state;
  }
  if (IsFlashAddress(m_openedAddress)) {
    return PlayerState::kStalled;
  }
  // A stopped channel may still have a valid stream behind it. A file end of 0 or more shows that
  // the handle is alive, so it counts as buffering; a negative answer means that it is gone.
  switch (m_audio.ChannelIsActive(m_stream)) {
    case BASS_ACTIVE_STOPPED:
      // Opened but not yet started, or gone (ended, freed).
      return m_audio.StreamGetFilePosition(m_stream, BASS_FILEPOS_END) >= 0
                 ? PlayerState::kBuffering
                 : PlayerState::kStopped;
    default:
      return PlayerState::kStalled;
  }
}

void RadioPlayer::PlaybackStatusMessage(const StatusReport& report) {
  // An empty std::function throws when called, so it is tested first.
  if (m_closing && m_closing()) {
    return;
  }
  switch (report.code) {
    case kStatusPreparing:
      m_state = PlayerState::kConnecting;
      break;
    case kStatusBuffering:
      m_state = PlayerState::kBuffering;
      break;
    case kStatusFailed:
      m_state = PlayerState::kFailed;
      m_failureReason = m_texts.NoServiceText();
      break;
    default:
      break;
  }
  // The lines this writes come back through the private PlaybackLines methods, which keep the song
  // and title texts before the view shows them.
  HandleStatusReport(report, ReportInputs{m_station, m_nowPlayingText, m_texts}, m_reported, *this);
  if (report.code == kStatusFailed) {
    // Nothing of the previous station stays on screen.
    m_streamInfo = {};
    m_view.SetInfoLine("");
    m_view.PlaybackEnded();
  }
  // Runs after the report's own lines, because those may have replaced the station name that a
  // Flash station keeps on display.
  ApplyFlashRule();
  if (report.code == kStatusPreparing || report.code == kStatusFailed) {
    Changed();
  }
}

void RadioPlayer::SetVolume(float volume) {
  m_audio.SetVolume(volume);
  // Both players get the volume whichever is heard, so a change between them keeps the level.
  if (m_flash) {
    m_flash->SetVolume(volume);
  }
}

void RadioPlayer::ApplyFlashRule() {
  if (!(m_closing && m_closing()) && IsFlashAddress(m_station.StationUrl) && !m_flashFailed) {
    m_view.SetStationLine(m_station.StationName, false);
  }
}

void RadioPlayer::SetLevelTick(bool on) {
  m_view.SetLevelTick(on);
}

void RadioPlayer::ShowStationName() {
  SetStationLine(m_station.StationName, false);
  // The opening's last step: from here the stream is heard.
  m_state = PlayerState::kPlaying;
  Changed();
}

void RadioPlayer::SaveSettings() {
  m_view.SaveSettings();
}

void RadioPlayer::SetStreamInfo(const StreamInfo& info) {
  m_streamInfo = info;
  m_view.SetInfoLine(info.caption);
}

void RadioPlayer::OpenFlash(const std::string& address) {
  m_view.SetLevelTick(false);
  m_view.SetWatchdog(false);
  // The stream stays, paused: the next stream opening frees it and lets the output run again.
  if (StreamPlaying()) {
    m_audio.Stop();
  }
  const std::string lower = AsciiToLower(address);
  // The lowered address serves the tests of its kind. The movie gets `address` as written, since
  // the case of a path can matter.
  m_openedAddress = lower;
  m_flashFailed = false;
  if (!m_flash) {
    return;
  }
  FlashControl& flash = *m_flash;
  if (lower.find(".swf") != std::string::npos) {
    if (flash.IsPlaying()) {
      flash.Stop();
    }
    IgnoringFaults([&] {
      flash.SetMovie(address);
      flash.Play();
    });
  }
  // Not an else: an RTMP address that also contains ".swf" goes through both blocks, and this
  // movie replaces the first.
  if (lower.find("rtmp") != std::string::npos) {
    if (flash.IsPlaying()) {
      flash.Stop();
    }
    m_state = PlayerState::kConnecting;
    // FFmpeg's handshake runs on the player's own thread; the window learns the end of it
    // through the bridge, under the opening of this choice.
    flash.SetStartHandler([this, bridge = m_openings.SharedBridge(),
                           opening = m_openings.Bridge().Current()](bool playing) {
      bridge->Call(opening, [&] {
        if (m_inFlashPlay) {
          m_flashStartedEarly = playing;
        } else {
          FlashStartEnded(playing);
        }
      });
    });
    m_inFlashPlay = true;
    IgnoringFaults([&] {
      flash.SetFlashVars("file=" + address + "&autostart=true");
      flash.SetMovie(RtmpPlayerAddress(m_serviceHost));
      flash.Play();
    });
    m_inFlashPlay = false;
    // The optional tells "no report yet" from "reported a failure": a stored false still enters
    // this branch. The exchange empties it, so the next start does not meet an old result.
    if (auto playing = std::exchange(m_flashStartedEarly, std::nullopt)) {
      FlashStartEnded(*playing);
    }
    m_view.SetWatchdog(true);
  }
  Changed();
}

void RadioPlayer::FlashStartEnded(bool playing) {
  if (!playing) {
    // The Flash player never touched the info line, the spectrum or the clock; the station
    // line says that nothing comes, and the Flash rule leaves it so.
    m_flashFailed = true;
    m_state = PlayerState::kFailed;
    m_failureReason = m_texts.NoServiceText();
    SetStationLine(m_texts.NoServiceText(), true);
    Changed();
    return;
  }
  m_state = PlayerState::kPlaying;
  m_streamInfo = {};
  m_view.SetInfoLine("");
  m_view.HideSpectrum();
  m_view.SaveSettings();
  m_view.StartClockNow();
  // OpenFlash switched the tick off; it comes back only once the Flash player is known to play.
  m_view.SetLevelTick(true);
  Changed();
}

void RadioPlayer::StreamConnection(StreamEvent event) {
  switch (event) {
    case StreamEvent::kReconnecting:
      m_state = PlayerState::kReconnecting;
      SetStationLine(m_texts.ReconnectingText(), true);
      break;
    case StreamEvent::kReconnected:
      m_state = PlayerState::kPlaying;
      SetStationLine(m_station.StationName, true);
      break;
    case StreamEvent::kGaveUp:
      // Returns instead of breaking, because Fail already tells the view of the change. The
      // station line carries both texts, the failure reason only the second.
      Fail(m_texts.NoServiceText() + " - " + m_texts.StreamLostText(), m_texts.StreamLostText());
      return;
  }
  Changed();
}

void RadioPlayer::Fail(const std::string& stationLine, const std::string& reason) {
  m_state = PlayerState::kFailed;
  // State and reason are both stored before the view is told, so a reader asked from there sees
  // them together. The stream handle is not freed here.
  m_failureReason = reason;
  SetStationLine(stationLine, true);
  m_streamInfo = {};
  m_view.SetInfoLine("");
  m_view.SetLevelTick(false);
  m_view.PlaybackEnded();
  Changed();
}

void RadioPlayer::SetStationLine(const std::string& text, bool now) {
  m_view.SetStationLine(text, now);
}

void RadioPlayer::SetSongLine(const std::string& text) {
  // The text is kept as well as shown, so SongText can answer without asking the view.
  m_songText = text;
  m_view.SetSongLine(text);
}

void RadioPlayer::SetApplicationTitle(const std::string& text) {
  m_title = text;
  m_view.SetApplicationTitle(text);
}

void RadioPlayer::PublishNowPlaying(const std::string& station, const std::string& song) {
  m_view.PublishNowPlaying(station, song);
}

}  // namespace mv
