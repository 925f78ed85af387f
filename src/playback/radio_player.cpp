#include "playback/radio_player.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <exception>
#include <utility>

#include "base/file_io.h"
#include "base/log.h"
#include "lang/text_util.h"
#include "playback/open_stream_worker.h"
#include "playback/recording_format.h"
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

template <typename Value>
void Take(Value& field, Value value, PlayerChanges change, PlayerChanges& changes) {
  if (field != value) {
    field = std::move(value);
    changes |= change;
  }
}

}  // namespace

PlayerReceiver::PlayerReceiver(RadioPlayer& player, Handler handler)
    : m_player(player), m_handler(std::move(handler)) {
  m_player.Subscribe(this);
}

PlayerReceiver::~PlayerReceiver() {
  m_player.Unsubscribe(this);
}

RadioPlayer::RadioPlayer(RadioPlayerSetup setup)
    : m_audio(setup.audio),
      m_texts(setup.texts),
      m_clock(setup.clock),
      m_serviceHost(std::move(setup.serviceHost)),
      m_post(std::move(setup.post)),
      m_recordingsFolder(std::move(setup.recordingsFolder)),
      m_self(std::make_shared<RadioPlayer*>(this)),
      m_openings(m_audio,
                 [post = m_post, self = std::weak_ptr<RadioPlayer*>(m_self)] {
                   post([self] {
                     if (auto player = self.lock()) (*player)->RunReports();
                   });
                 }),
      m_levels(setup.levels),
      m_sleep(m_clock) {
  // A recording's end is met on an engine thread; the player hears of it on its own.
  auto ended = [post = m_post,
                self = std::weak_ptr<RadioPlayer*>(m_self)](std::optional<RecordError> error) {
    post([self, error] {
      if (auto player = self.lock()) (*player)->RecordingEnded(error);
    });
  };
  m_recorder = std::make_shared<Recorder>([ended](const RecordError& error) { ended(error); });
  if (setup.createHlsRecording) {
    m_hls = setup.createHlsRecording(
        [ended](const std::optional<RecordError>& error) { ended(error); });
  }
  m_openings.SetDownloadWrap([recorder = m_recorder, ended](DownloadProc inner) -> DownloadProc {
    return [proc = WithRecorder(std::move(inner), recorder), ended](
               const void* buffer, std::uint32_t length, void* user) {
      proc(buffer, length, user);
      // The download's end ends a recording too.
      if (buffer == nullptr) ended(std::nullopt);
    };
  });
  m_openings.SetTitleTap([recorder = m_recorder, hls = m_hls](const std::string& title) {
    recorder->OnTitle(title);
    if (hls) hls->OnTitle(title);
  });
  m_now.volume = std::clamp(setup.volume, 0, 100);
  m_gain.volume = static_cast<float>(m_now.volume) / 100.0F;
  m_now.messengerAddress = m_serviceHost;
}

RadioPlayer::~RadioPlayer() {
  m_openings.Close();
  m_recorder->Stop();
  if (m_hls) m_hls->Stop();
}

void RadioPlayer::Subscribe(PlayerReceiver* receiver) {
  m_receivers.push_back(receiver);
}

void RadioPlayer::Unsubscribe(PlayerReceiver* receiver) {
  // While listeners are told, the list keeps its length: the place goes empty.
  std::replace(m_receivers.begin(), m_receivers.end(), receiver,
               static_cast<PlayerReceiver*>(nullptr));
  if (!m_telling) std::erase(m_receivers, nullptr);
}

template <typename Change>
void RadioPlayer::AtOnce(Change&& change) {
  {
    ++m_holding;
    struct Release {
      int& holding;
      ~Release() { --holding; }
    } release{m_holding};
    change();
  }
  Changed(0);
}

void RadioPlayer::Changed(PlayerChanges changes) {
  m_unsent |= changes;
  if (m_telling || m_holding > 0) return;
  if (m_unsent != 0) TellListeners();
  FollowHeartbeat();
}

int RadioPlayer::TickPeriodMs() const {
  const bool counting = m_sleep.Choice() != SleepChoice::Off || !m_pendingTitles.empty();
  const bool idle = Stream() == 0 && (m_state == PlayerState::kStopped ||
                                      m_state == PlayerState::kFailed);
  if (idle && !counting) return 0;
  const bool steady = m_state == PlayerState::kPlaying || m_state == PlayerState::kPaused;
  return steady && !counting ? kSteadyTickMs : kTickMs;
}

void RadioPlayer::SetHeartbeat(std::function<void(int periodMs)> heartbeat) {
  m_heartbeat = std::move(heartbeat);
  m_toldTickMs = 0;
  FollowHeartbeat();
}

void RadioPlayer::FollowHeartbeat() {
  if (!m_heartbeat || m_closed) return;
  const int period = TickPeriodMs();
  if (period == m_toldTickMs) return;
  m_toldTickMs = period;
  if (period != 0) m_tickMs = period;
  m_heartbeat(period);
}

void RadioPlayer::TellListeners() {
  m_telling = true;
  struct Told {
    RadioPlayer& player;
    ~Told() {
      player.m_telling = false;
      std::erase(player.m_receivers, nullptr);
    }
  } told{*this};
  // What a listener changes while it is told reaches every listener in the next round.
  while (m_unsent != 0) {
    const PlayerChanges round = std::exchange(m_unsent, 0);
    for (std::size_t i = 0; i < m_receivers.size(); ++i) {
      if (PlayerReceiver* receiver = m_receivers[i]) receiver->m_handler(round, m_now);
    }
    if (round & kNotice) m_now.notice.clear();
  }
}

void RadioPlayer::Play(const CurrentStation& station) {
  AtOnce([&] { Choose(station); });
}

void RadioPlayer::Choose(const CurrentStation& station) {
  StopRecording();
  m_now.station = station;
  m_nowPlayingText = m_texts.DefaultNowPlayingText();
  m_now.messengerAddress = station.StationWeb;
  m_now.failureReason.clear();
  m_pendingTitles.clear();
  m_liveTitle.clear();
  m_announced.clear();
  m_flashFailed = false;
  m_state = PlayerState::kConnecting;
  SetSongLine(m_nowPlayingText);
  SetStationLine(station.StationName, false);
  Changed(kStationChosen);
  if (IsFlashAddress(station.StationUrl)) {
    m_openings.BeginWithoutWorker();
    OpenFlash(station.StationUrl);
  } else {
    StopFlashMovie();
    Open(station.StationUrl);
  }
  Refresh();
}

void RadioPlayer::Restore(const CurrentStation& station) {
  m_now.station = station;
  m_nowPlayingText = m_texts.DefaultNowPlayingText();
  m_now.messengerAddress = station.StationWeb;
  m_messengerToggle = true;
  SetStationLine(station.StationName, false);
  SetSongLine(m_nowPlayingText);
  Changed(kStationChosen);
}

void RadioPlayer::Open(const std::string& address) {
  if (AsciiToLower(address).find(".swf") != std::string::npos) {
    m_openings.BeginWithoutWorker();
    OpenFlash(address);
    return;
  }
  m_now.openedAddress = address;
  m_now.flash = false;
  m_state = PlayerState::kConnecting;
  KeepLevel();
  // The engine starts the new stream at the gain its station's last levelled play ended with.
  m_levelKey = LevelKey(m_now.station.StationCode, address);
  const double startDb = m_levels && m_levelling ? m_levels->GainDb(m_levelKey).value_or(0) : 0;
  m_audio.SetConfig(MV_CONFIG_LEVEL_GAIN,
                    static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(startDb * 100))));
  m_openings.Open(address);
  Refresh();
}

void RadioPlayer::Stop() {
  AtOnce([&] { StopNow(); });
}

void RadioPlayer::StopNow() {
  StopFlashMovie();
  StopRecording();
  KeepLevel();
  m_openings.StopAndFree();
  m_pendingTitles.clear();
  m_state = PlayerState::kStopped;
  m_now.failureReason.clear();
  m_now.flash = false;
  ClearStreamInfo();
  SetStationLine(m_now.station.StationName, true);
  Refresh();
}

void RadioPlayer::TogglePlay() {
  const PlayerState state = EngineState();
  if (state == PlayerState::kPaused) {
    Resume();
  } else if (state == PlayerState::kStopped || state == PlayerState::kFailed) {
    Play(m_now.station);
  } else {
    Stop();
  }
}

void RadioPlayer::Pause() {
  if (!m_audio.ChannelPause(Stream())) {
    if (m_audio.ErrorGetCode() == BASS_ERROR_FILEOPEN) Tell(m_texts.Text("090"));
    return;
  }
  Refresh();
}

void RadioPlayer::Resume() {
  m_audio.ChannelPlay(Stream(), false);
  Refresh();
}

void RadioPlayer::TogglePause() {
  if (Paused()) {
    Resume();
  } else {
    Pause();
  }
}

void RadioPlayer::GoLive() {
  m_audio.ChannelSetPosition(Stream(), 0, MV_POS_LIVE);
  ReleaseHeardTitles();
  Refresh();
}

void RadioPlayer::SetVolume(int volume) {
  m_now.volume = std::clamp(volume, 0, 100);
  m_gain.volume = static_cast<float>(m_now.volume) / 100.0F;
  ApplyGain();
  Changed(kVolumeChanged);
}

void RadioPlayer::SetMuted(bool muted) {
  m_now.muted = muted;
  m_gain.muted = muted;
  ApplyGain();
  Changed(kVolumeChanged);
}

void RadioPlayer::ApplyGain() {
  const float gain = m_gain.Gain();
  m_audio.SetVolume(gain);
  if (m_flash) m_flash->SetVolume(gain);
}

void RadioPlayer::SetAlarmFade(float fade) {
  m_gain.alarmFade = std::clamp(fade, 0.0F, 1.0F);
  ApplyGain();
}

void RadioPlayer::SetLevelling(bool on) {
  // What the stream reached so far counts before it glides back to unity.
  if (!on) KeepLevel();
  m_levelling = on;
  m_audio.SetConfig(MV_CONFIG_LEVELLING, on ? 1 : 0);
  if (m_flash) m_flash->SetLevelling(on);
}

void RadioPlayer::KeepLevel() {
  float gainDb = 0;
  if (!m_levels || !m_levelling || m_levelKey.empty() || Stream() == 0 ||
      !m_audio.ChannelGetAttribute(Stream(), MV_ATTRIB_LEVEL_GAIN, gainDb)) {
    return;
  }
  // The file is written only when the gain moved, not at every slow cycle of a steady station.
  const std::optional<double> known = m_levels->GainDb(m_levelKey);
  if (known && std::abs(*known - gainDb) < 0.05) return;
  try {
    m_levels->Remember(m_levelKey, gainDb, static_cast<std::int64_t>(std::time(nullptr)));
  } catch (const FileError& error) {
    // Kept in memory, it reaches the file with the next save.
    LogWarning("file", error.what());
  }
}

void RadioPlayer::ChooseSleep(SleepChoice choice) {
  m_sleep.Choose(choice);
  if (choice == SleepChoice::Off) {
    m_gain.sleepFade = 1.0F;
    ApplyGain();
  }
  PollSleep();
  Refresh();
}

void RadioPlayer::PollSleep() {
  if (m_sleep.Choice() == SleepChoice::Off) return;
  const SleepTimer::State state = m_sleep.Poll();
  if (state.stop) {
    StopNow();
    // The next station plays at the user's own volume.
    m_gain.sleepFade = 1.0F;
  } else {
    m_gain.sleepFade = state.gain;
  }
  ApplyGain();
}

void RadioPlayer::StartRecording() {
  const AudioHandle handle = Stream();
  const auto http = m_audio.ChannelGetTags(handle, BASS_TAG_HTTP);
  // A station that answers "ICY 200 OK" sends its header lines as ICY tags.
  const auto icy = m_audio.ChannelGetTags(handle, BASS_TAG_ICY);
  const auto& lines = http ? http : icy;
  const RecordingRequest request{m_recordingsFolder, m_now.station.StationName,
                                 lines ? ContentTypeOf(*lines) : std::string(), m_liveTitle};
  // No answer of the player's own: FFmpeg opened the address itself (HLS).
  const bool direct = !http && !icy;
  if (auto refused = direct && m_hls ? m_hls->Start(m_now.openedAddress, request)
                                     : m_recorder->Start(request)) {
    // The recorder logged why.
    Tell(m_texts.Text(RecordErrorTextKey(refused->kind)));
    return;
  }
  LogInfo("record", "recording to " + m_recordingsFolder.string());
  Refresh();
}

void RadioPlayer::StopRecording() {
  m_recorder->Stop();
  if (m_hls) m_hls->Stop();
  Refresh();
}

void RadioPlayer::ToggleRecording() {
  if (m_now.recording) {
    StopRecording();
  } else {
    StartRecording();
  }
}

void RadioPlayer::RecordingEnded(const std::optional<RecordError>& error) {
  // The recorder logged the failure where it met it; the user reads it here.
  if (error) Tell(m_texts.Text(RecordErrorTextKey(error->kind)));
  Refresh();
}

void RadioPlayer::Tell(const std::string& notice) {
  m_now.notice = notice;
  Changed(kNotice);
}

void RadioPlayer::SetMessengerOn(bool on) {
  m_now.messengerOn = on;
  Changed(kMessengerSwitched);
}

void RadioPlayer::LanguageChanged() {
  // The song line takes the language's now-playing text unless it shows a station's title,
  // which is the same in every language.
  m_nowPlayingText = m_texts.DefaultNowPlayingText();
  if (!m_now.songIsTitle) SetSongLine(m_nowPlayingText);
}

void RadioPlayer::Shutdown() {
  KeepLevel();
  m_closed = true;
  m_openings.Close();
}

void RadioPlayer::WithdrawNowPlaying() {
  Changed(kClosing);
}

void RadioPlayer::Tick() {
  if (m_closed) return;
  AtOnce([&] { TickNow(); });
}

void RadioPlayer::TickNow() {
  PollSleep();
  Refresh();
  ReleaseHeardTitles();
  // The configured period, not the time measured: a tick the thread took late counts the same.
  if (m_now.streamPlays) {
    m_slowElapsed += m_tickMs;
    if (m_slowElapsed > kSlowCycleMs) SlowCycle();
  }
}

void RadioPlayer::SlowCycle() {
  m_slowElapsed = 0;
  KeepLevel();
  // The address beside the song alternates between the service's and the station's own.
  if (m_messengerToggle) {
    m_now.republishAddress = m_serviceHost;
    m_now.messengerAddress = m_now.station.StationWeb;
  } else {
    m_now.republishAddress = m_now.station.StationWeb;
    m_now.messengerAddress = m_serviceHost;
  }
  m_messengerToggle = !m_messengerToggle;
  Changed(kRepublish);
}

void RadioPlayer::RunReports() {
  if (m_closed) return;
  m_openings.RunPending(*this);
}

void RadioPlayer::Apply(const OpeningReport& report) {
  if (m_closed) return;
  AtOnce([&] { ApplyNow(report); });
}

void RadioPlayer::ApplyNow(const OpeningReport& report) {
  if (const auto* status = std::get_if<StatusReport>(&report)) {
    ApplyStatus(*status);
  } else if (const auto* info = std::get_if<StreamInfo>(&report)) {
    m_now.streamInfo = *info;
    Refresh();
  } else if (const auto* title = std::get_if<StreamTitle>(&report)) {
    if (std::string shown = ShownSongTitle(title->text); !shown.empty()) m_liveTitle = shown;
    m_pendingTitles.push_back({title->text, title->atByte});
    ReleaseHeardTitles();
  } else if (std::holds_alternative<StreamReady>(report)) {
    ApplyReady();
  } else if (const auto* event = std::get_if<StreamEvent>(&report)) {
    ApplyConnection(*event);
  } else if (const auto* flash = std::get_if<FlashStarted>(&report)) {
    FlashStartEnded(flash->playing);
  }
}

void RadioPlayer::ApplyStatus(const StatusReport& report) {
  switch (report.code) {
    case kStatusPreparing:
      m_state = PlayerState::kConnecting;
      break;
    case kStatusBuffering:
      m_state = PlayerState::kBuffering;
      break;
    case kStatusFailed:
      m_state = PlayerState::kFailed;
      m_now.failureReason = m_texts.NoServiceText();
      // Nothing of the previous station stays on screen.
      ClearStreamInfo();
      break;
    default:
      break;
  }
  HandleStatusReport(report, ReportInputs{m_now.station, m_nowPlayingText, m_texts}, m_reported,
                     *this);
  Refresh();
}

void RadioPlayer::ApplyReady() {
  SetStationLine(m_now.station.StationName, false);
  // StationOpenings started the stream: from here it is heard.
  m_state = PlayerState::kPlaying;
  Refresh();
  Changed(kStarted);
}

void RadioPlayer::ApplyConnection(StreamEvent event) {
  switch (event) {
    case StreamEvent::kReconnecting:
      m_state = PlayerState::kReconnecting;
      SetStationLine(m_texts.ReconnectingText(), true);
      break;
    case StreamEvent::kReconnected:
      m_state = PlayerState::kPlaying;
      SetStationLine(m_now.station.StationName, true);
      break;
    case StreamEvent::kGaveUp:
      Fail(m_texts.NoServiceText() + " - " + m_texts.StreamLostText(), m_texts.StreamLostText());
      return;
  }
  Refresh();
}

void RadioPlayer::Fail(const std::string& stationLine, const std::string& reason) {
  m_state = PlayerState::kFailed;
  m_now.failureReason = reason;
  SetStationLine(stationLine, true);
  ClearStreamInfo();
  Refresh();
}

void RadioPlayer::ClearStreamInfo() {
  m_now.streamInfo = {};
}

void RadioPlayer::OpenFlash(const std::string& address) {
  // The stream stays, paused: the next stream opening frees it and lets the output run again.
  if (StreamPlaying()) {
    m_audio.Stop();
  }
  const std::string lower = AsciiToLower(address);
  m_now.openedAddress = lower;
  m_now.flash = false;
  m_flashFailed = false;
  if (!m_flash) {
    Refresh();
    return;
  }
  FlashControl& flash = *m_flash;
  if (lower.find(".swf") != std::string::npos) {
    if (flash.IsPlaying()) flash.Stop();
    IgnoringFaults([&] {
      flash.SetMovie(address);
      flash.Play();
    });
  }
  if (lower.find("rtmp") != std::string::npos) {
    if (flash.IsPlaying()) flash.Stop();
    m_state = PlayerState::kConnecting;
    // FFmpeg's handshake runs on the Flash player's own thread; its end is a report of this
    // choice's opening like any other, applied after this call returns.
    flash.SetStartHandler(
        [reports = m_openings.Reports(), opening = m_openings.BeginWithoutWorker()](bool playing) {
          reports->Post(opening, FlashStarted{playing});
        });
    IgnoringFaults([&] {
      flash.SetFlashVars("file=" + address + "&autostart=true");
      flash.SetMovie(RtmpPlayerAddress(m_serviceHost));
      flash.Play();
    });
  }
  Refresh();
}

void RadioPlayer::FlashStartEnded(bool playing) {
  if (!playing) {
    // The station line says that nothing comes, and the Flash rule leaves it so.
    m_flashFailed = true;
    Fail(m_texts.NoServiceText(), m_texts.NoServiceText());
    return;
  }
  m_state = PlayerState::kPlaying;
  m_now.flash = true;
  ClearStreamInfo();
  Refresh();
  Changed(kStateChanged | kStarted);
}

void RadioPlayer::StopFlashMovie() {
  if (m_flash && IsFlashAddress(m_now.openedAddress)) {
    m_flash->SetMovie(kStopMovie);
  }
}

void RadioPlayer::SetFlash(std::unique_ptr<FlashControl> flash) {
  m_flash = std::move(flash);
  if (m_flash) {
    m_flash->SetVolume(m_gain.Gain());
    m_flash->SetLevelling(m_levelling);
  }
}

bool RadioPlayer::StreamPlaying() {
  return m_audio.ChannelIsActive(Stream()) == BASS_ACTIVE_PLAYING;
}

bool RadioPlayer::IsPlaying() {
  return StreamPlaying() || (m_flash && m_flash->IsPlaying());
}

bool RadioPlayer::Paused() {
  // The Flash player holds the output of a stream it replaced: that is no pause.
  return !IsFlashAddress(m_now.openedAddress) && Stream() != 0 &&
         m_audio.ChannelIsActive(Stream()) == BASS_ACTIVE_PAUSED;
}

PlayerState RadioPlayer::EngineState() {
  if (IsPlaying()) {
    // A stream that reconnects may still play what it holds; it says so until it is back.
    return m_state == PlayerState::kReconnecting ? m_state : PlayerState::kPlaying;
  }
  if (Paused()) {
    return PlayerState::kPaused;
  }
  if (m_state != PlayerState::kPlaying) {
    return m_state;
  }
  if (IsFlashAddress(m_now.openedAddress)) {
    return PlayerState::kStalled;
  }
  if (m_audio.ChannelIsActive(Stream()) == BASS_ACTIVE_STOPPED) {
    // Opened but not yet started, or gone (ended, freed).
    return m_audio.StreamGetFilePosition(Stream(), BASS_FILEPOS_END) >= 0 ? PlayerState::kBuffering
                                                                          : PlayerState::kStopped;
  }
  return PlayerState::kStalled;
}

std::int64_t RadioPlayer::BytesBehindLive() {
  const AudioHandle stream = Stream();
  return stream != 0 ? std::max<std::int64_t>(
                           0, m_audio.StreamGetFilePosition(stream, MV_FILEPOS_BEHIND_LIVE))
                     : 0;
}

std::string RadioPlayer::InfoLine() {
  const std::int64_t behind = BytesBehindLive();
  const std::string& caption = m_now.streamInfo.caption;
  float kbps = 0;
  std::string text;
  if (behind > 0 && m_audio.ChannelGetAttribute(Stream(), BASS_ATTRIB_BITRATE, kbps)) {
    text = BehindLiveText(static_cast<std::uint64_t>(behind),
                          static_cast<std::uint32_t>(kbps * 1000.0F));
  }
  if (text.empty()) return caption;
  return caption.empty() ? text : caption + "  " + text;
}

void RadioPlayer::ReleaseHeardTitles() {
  if (m_pendingTitles.empty()) return;
  // What is heard lies as far behind the bytes that came as the time shift holds.
  const auto heard = static_cast<std::int64_t>(m_openings.Downloaded()) - BytesBehindLive();
  while (!m_pendingTitles.empty() &&
         static_cast<std::int64_t>(m_pendingTitles.front().atByte) <= heard) {
    const std::string text = std::move(m_pendingTitles.front().text);
    m_pendingTitles.pop_front();
    HandleStatusReport({kStatusTitle, text}, ReportInputs{m_now.station, m_nowPlayingText, m_texts},
                       m_reported, *this);
  }
}

void RadioPlayer::Refresh() {
  PlayerChanges changes = 0;
  const bool streamPlays = StreamPlaying();
  const bool behind = Stream() != 0 && BytesBehindLive() > 0;
  const bool canPause = !IsFlashAddress(m_now.openedAddress) && streamPlays &&
                        m_audio.StreamGetFilePosition(Stream(), MV_FILEPOS_BEHIND_LIVE) >= 0;
  Take(m_now.state, EngineState(), kStateChanged, changes);
  Take(m_now.streamPlays, streamPlays, kStateChanged, changes);
  Take(m_now.behindLive, behind, kStateChanged, changes);
  Take(m_now.canPause, canPause, kStateChanged, changes);
  Take(m_now.infoLine, InfoLine(), kInfoChanged, changes);
  Take(m_now.recording, m_recorder->IsRecording() || (m_hls && m_hls->IsRecording()),
       kRecordingChanged, changes);
  Take(m_now.sleep, m_sleep.Choice(), kSleepChanged, changes);
  Take(m_now.sleepText, SleepTimerText(m_sleep, m_texts), kSleepChanged, changes);
  Changed(changes);
}

void RadioPlayer::SetStationLine(const std::string& text, bool) {
  // While a Flash or RTMP station is current its name stays on the station line, whatever the
  // reports say, unless the Flash player could not play it.
  const std::string& line =
      IsFlashAddress(m_now.station.StationUrl) && !m_flashFailed ? m_now.station.StationName : text;
  if (m_now.stationLine != line) {
    m_now.stationLine = line;
    Changed(kStationLineChanged);
  }
}

void RadioPlayer::SetSongLine(const std::string& text) {
  m_now.song = text;
  m_now.songIsTitle = false;
  Changed(kSongChanged);
}

void RadioPlayer::SetApplicationTitle(const std::string& text) {
  m_now.title = text;
  Changed(kSongChanged);
}

void RadioPlayer::PublishNowPlaying(const std::string&, const std::string& song) {
  // The reports name the song line's text; an opening's first one is the now-playing text.
  const bool title = song != m_nowPlayingText;
  m_now.songIsTitle = title;
  if (title && song == m_announced) {
    // The stream tells each title more than once.
    return;
  }
  m_announced = title ? song : std::string();
  if (title) m_sleep.OnSongChanged();
  Changed(kSongAnnounced);
}

}  // namespace mv
