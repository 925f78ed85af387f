#pragma once

// Threads: the player is made, used and destroyed on one thread, the window's (the player's
// thread). The openings' workers and the engine's threads reach it only through the reports of
// StationOpenings, and the recorder's failures through `post`; neither ever waits for it. The
// download callback and the title tap it gives the openings run on the engine's threads and
// reach only the recorders, which lock for themselves.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/current_station.h"
#include "lang/language_texts.h"
#include "playback/audio_library.h"
#include "playback/flash_control.h"
#include "playback/hls_recording.h"
#include "playback/level_memory.h"
#include "playback/opening_reports.h"
#include "playback/recorder.h"
#include "playback/sleep_timer.h"
#include "playback/station_openings.h"
#include "playback/status_handling.h"
#include "playback/tick_clock.h"

namespace mv {

// Where playback stands.
enum class PlayerState {
  kStopped,       // nothing chosen yet, or stopped by the user
  kConnecting,    // an opening is connecting
  kBuffering,     // an opening fills its buffer
  kPlaying,       // the stream or the Flash player is heard
  kReconnecting,  // the stream's connection broke; the engine tries again on its schedule
  kStalled,       // the stream is open but its output ran dry
  kPaused,        // paused by the user: the stream downloads on into the time-shift store
  kFailed,        // the opening failed or the engine gave up; see failureReason
};

// What plays, how loud and which song: what the player tells its listeners.
struct PlayerSnapshot {
  CurrentStation station;
  PlayerState state = PlayerState::kStopped;
  std::string failureReason;
  // The station line: the station's name, or what its opening or connection is doing.
  std::string stationLine;
  // The song line: the title being heard, or the now-playing text before one.
  std::string song;
  bool songIsTitle = false;  // `song` is a title the station named
  // The application title, "Station-Song"; empty before any station.
  std::string title;
  // The info line ("128 kbps - mp3"), with how far behind live while time-shifted.
  std::string infoLine;
  StreamInfo streamInfo;
  std::string openedAddress;
  int volume = 100;  // 0 to 100, as the user set it
  bool muted = false;
  bool recording = false;
  SleepChoice sleep = SleepChoice::Off;
  std::string sleepText;  // the sleep timer's time left; empty when it is off
  bool behindLive = false;
  bool canPause = false;     // a live stream plays that can pause
  bool streamPlays = false;  // the audio library's stream is heard (not the Flash player)
  bool flash = false;        // the Flash player holds the station
  bool messengerOn = true;   // the user lets the messenger show the song
  // The web address the next publish to the messenger carries, and the one the slow cycle's
  // republish carries (they alternate between the station's and the service's).
  std::string messengerAddress;
  std::string republishAddress;
  // A failure the user must read (a recording or a pause that could not be made); told once.
  std::string notice;
};

// What changed since the listeners were last told; each change carries the whole snapshot.
enum PlayerChange : std::uint32_t {
  kStationChosen = 1U << 0,  // another station was chosen: the listening time starts again
  kStateChanged = 1U << 1,
  kStationLineChanged = 1U << 2,
  kSongChanged = 1U << 3,    // the song line or the application title
  kSongAnnounced = 1U << 4,  // an opening began or a title is heard: the messenger publishes
  kInfoChanged = 1U << 5,
  kVolumeChanged = 1U << 6,  // the volume or mute
  kRecordingChanged = 1U << 7,
  kSleepChanged = 1U << 8,
  kStarted = 1U << 9,     // an opening plays: it is the last station played now
  kRepublish = 1U << 10,  // the slow cycle: the messenger's line again
  kMessengerSwitched = 1U << 11,
  kNotice = 1U << 12,
  kClosing = 1U << 13,  // the window closes: the messenger's line is withdrawn
};
using PlayerChanges = std::uint32_t;

class RadioPlayer;

// A listener's membership: a member of the listener that subscribes in its constructor and
// leaves in its destructor, so a listener can never be told after it is gone.
class PlayerReceiver {
 public:
  using Handler = std::function<void(PlayerChanges changes, const PlayerSnapshot& now)>;
  PlayerReceiver(RadioPlayer& player, Handler handler);
  ~PlayerReceiver();
  PlayerReceiver(const PlayerReceiver&) = delete;
  PlayerReceiver& operator=(const PlayerReceiver&) = delete;

 private:
  friend class RadioPlayer;
  RadioPlayer& m_player;
  Handler m_handler;
};

// The factors of the gain the output plays at, multiplied in Gain(): the user's volume, the
// sleep timer's fade, the alarm's fade-in and mute. A further factor joins here. Levelling is
// not among them: its gain is each stream's own, applied in the engine before its limiter (it
// may exceed 1), so what is heard is the stream's levelling gain times Gain().
struct GainFactors {
  float volume = 1.0F;
  float sleepFade = 1.0F;
  float alarmFade = 1.0F;
  bool muted = false;

  float Gain() const { return volume * sleepFade * alarmFade * (muted ? 0.0F : 1.0F); }
};

// What the player works with outside itself.
struct RadioPlayerSetup {
  AudioLibrary& audio;
  // The language's texts; the window replaces them when the language changes.
  const LanguageTexts& texts;
  const TickClock& clock;
  std::string serviceHost;
  // Runs `call` on the player's thread soon; called from any thread, never waits.
  std::function<void(std::function<void()> call)> post;
  // Where recordings go; empty when there is no such folder.
  std::filesystem::path recordingsFolder;
  // The recording of HLS stations; none given: they cannot be recorded.
  HlsRecordingFactory createHlsRecording;
  int volume = 100;
  // The stations' levelling gains; none given: every station starts at 0 dB.
  LevelMemory* levels = nullptr;
};

// What is playing, how loud and which song: the stream and the current station, the opened
// address and the stream's information, the station, song and info lines, the volume, mute and
// the sleep timer's fade, the recording, the time shift and the messenger's address. Every way a
// station is chosen ends in Play, every stop in Stop. It says what happened to its listeners
// (PlayerReceiver); none of them routes for another.
class RadioPlayer final : private OpeningReportSink, private PlaybackLines {
 public:
  // The period of Tick while a station opens, reconnects or stalls, the sleep timer runs or a
  // title waits to be heard: the fade, the engine's state and the titles follow it.
  static constexpr int kTickMs = 250;
  // The period while a station just plays (or is paused): its state, the distance behind live
  // and the slow republish need no more.
  static constexpr int kSteadyTickMs = 1000;
  // The slow cycle: the messenger's line is refreshed after this much playing.
  static constexpr int kSlowCycleMs = 15000;

  explicit RadioPlayer(RadioPlayerSetup setup);
  ~RadioPlayer() override;
  RadioPlayer(const RadioPlayer&) = delete;
  RadioPlayer& operator=(const RadioPlayer&) = delete;

  const PlayerSnapshot& Snapshot() const { return m_now; }

  // -- choosing and stopping
  // Plays `station`: a Flash or RTMP address goes to the Flash player, any other ends what
  // plays and opens on a worker.
  void Play(const CurrentStation& station);
  // The stored station at start-up: its name on the station line, the now-playing text on the
  // song line.
  void Restore(const CurrentStation& station);
  // Ends what plays and opens `address` for the current station, as the start-up run does
  // with the stored one.
  void Open(const std::string& address);
  // Ends what plays and any opening in progress.
  void Stop();
  // The stop key: resume when paused; Stop when something plays or opens; else Play again.
  void TogglePlay();

  // -- pausing live radio; stopping or freeing the stream ends the time shift
  // Pauses the stream, which downloads on into the time-shift store; when that cannot be the
  // stream plays on (and the reason, if any, is the snapshot's notice).
  void Pause();
  // Plays on from where the stream paused.
  void Resume();
  void TogglePause();
  void GoLive();

  // -- volume: the one gain of the output is GainFactors::Gain
  void SetVolume(int volume);
  void SetMuted(bool muted);

  // -- the sleep timer
  void ChooseSleep(SleepChoice choice);

  // -- the alarm's fade-in, a factor of the gain (1: none)
  void SetAlarmFade(float fade);

  // -- levelling, in both engines: each station starts at the gain it last ended with, which
  // is remembered while levelling is on
  void SetLevelling(bool on);

  // -- recording the playing stream, one file per title
  // Starts recording; what cannot be recorded is the snapshot's notice.
  void StartRecording();
  void StopRecording();
  void ToggleRecording();
  // Hands the recorder's cut points through the openings; for the tool and tests.
  Recorder& StreamRecorder() { return *m_recorder; }

  // -- the messenger's line
  void SetMessengerOn(bool on);

  // The language changed: the lines that show its texts follow.
  void LanguageChanged();
  // The program ends: no report and no tick acts any more.
  void Shutdown();
  // The window closes: the messenger's line is withdrawn.
  void WithdrawNowPlaying();

  // The player's heartbeat, on its thread at the period it asks for.
  void Tick();
  // Told the period Tick is wanted at whenever it changes: kTickMs, kSteadyTickMs, or 0 when
  // nothing plays, opens or counts down, so an idle player wakes nobody.
  void SetHeartbeat(std::function<void(int periodMs)> heartbeat);
  // Applies the reports the openings posted; the thread's wake-up runs it.
  void RunReports();

  // -- for the program's pieces and tests
  AudioHandle Stream() const { return m_openings.Stream(); }
  bool StreamPlaying();
  void SetFlash(std::unique_ptr<FlashControl> flash);
  FlashControl* Flash() const { return m_flash.get(); }
  std::size_t RunningWorkers() { return m_openings.RunningWorkers(); }
  void SetBufferingPause(std::chrono::milliseconds pause) { m_openings.SetBufferingPause(pause); }
  GainFactors Gain() const { return m_gain; }

 private:
  friend class PlayerReceiver;
  struct PendingTitle {
    std::string text;
    std::uint64_t atByte;
  };

  void Choose(const CurrentStation& station);
  void StopNow();
  void TickNow();
  // -- OpeningReportSink
  void Apply(const OpeningReport& report) override;
  void ApplyNow(const OpeningReport& report);
  void ApplyStatus(const StatusReport& report);
  void ApplyConnection(StreamEvent event);
  void ApplyReady();
  void FlashStartEnded(bool playing);
  // -- PlaybackLines: the reports' lines become the snapshot's
  void SetStationLine(const std::string& text, bool now) override;
  void SetSongLine(const std::string& text) override;
  void SetApplicationTitle(const std::string& text) override;
  void PublishNowPlaying(const std::string& station, const std::string& song) override;

  void OpenFlash(const std::string& address);
  void StopFlashMovie();
  void Fail(const std::string& stationLine, const std::string& reason);
  void ClearStreamInfo();
  bool IsPlaying();
  bool Paused();
  PlayerState EngineState();
  std::int64_t BytesBehindLive();
  std::string InfoLine();
  void ReleaseHeardTitles();
  void ApplyGain();
  // Remembers the current stream's levelling gain for its station.
  void KeepLevel();
  void PollSleep();
  void SlowCycle();
  void RecordingEnded(const std::optional<RecordError>& error);
  void Tell(const std::string& notice);
  // Refreshes what the snapshot reads from the engine, marking what changed.
  void Refresh();
  // Marks `changes` and tells every listener once nobody is being told any more.
  void Changed(PlayerChanges changes);
  void TellListeners();
  // Whether Tick has anything to follow; the heartbeat is told when that changes.
  int TickPeriodMs() const;
  void FollowHeartbeat();
  // Runs `change` and tells the listeners once, after it.
  template <typename Change>
  void AtOnce(Change&& change);
  void Subscribe(PlayerReceiver* receiver);
  void Unsubscribe(PlayerReceiver* receiver);

  AudioLibrary& m_audio;
  const LanguageTexts& m_texts;
  const TickClock& m_clock;
  const std::string m_serviceHost;
  const std::function<void(std::function<void()>)> m_post;
  const std::filesystem::path m_recordingsFolder;
  // Guards the calls `post` carries: they are dropped once the player is gone.
  std::shared_ptr<RadioPlayer*> m_self;
  StationOpenings m_openings;
  std::unique_ptr<FlashControl> m_flash;
  std::shared_ptr<Recorder> m_recorder;
  std::shared_ptr<HlsRecording> m_hls;  // may be null
  LevelMemory* const m_levels;           // may be null
  bool m_levelling = false;
  std::string m_levelKey;  // the current stream's station, as the level memory knows it
  SleepTimer m_sleep;
  GainFactors m_gain;
  PlayerSnapshot m_now;
  ReportedNames m_reported;
  std::string m_nowPlayingText;
  // The last title the stream named, heard or not: the first recording file's name.
  std::string m_liveTitle;
  // The last title announced, which the stream tells more than once.
  std::string m_announced;
  std::deque<PendingTitle> m_pendingTitles;
  PlayerState m_state = PlayerState::kStopped;
  bool m_flashFailed = false;
  bool m_closed = false;
  bool m_messengerToggle = true;
  int m_slowElapsed = 0;
  std::vector<PlayerReceiver*> m_receivers;
  PlayerChanges m_unsent = 0;
  bool m_telling = false;
  int m_holding = 0;
  std::function<void(int)> m_heartbeat;
  int m_toldTickMs = 0;    // the period the heartbeat was told last
  int m_tickMs = kTickMs;  // what a Tick counts for: the last period asked that was not 0
};

}  // namespace mv
