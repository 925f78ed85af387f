#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "catalogue/current_station.h"
#include "lang/language_texts.h"
#include "playback/audio_library.h"
#include "playback/flash_control.h"
#include "playback/playback_window.h"
#include "playback/station_player.h"
#include "playback/status_handling.h"

namespace mv {

// Where playback stands, as MPRIS, the level tick, the tray tip and the messenger read it.
enum class PlayerState {
  kStopped,       // nothing chosen yet, or stopped by the user
  kConnecting,    // an opening is connecting
  kBuffering,     // an opening fills its buffer
  kPlaying,       // the stream or the Flash player is heard
  kReconnecting,  // the stream's connection broke; the engine tries again on its schedule
  kStalled,       // the stream is open but its output ran dry
  kPaused,        // paused by the user: the stream downloads on into the time-shift store
  kFailed,        // the opening failed or the engine gave up; see FailureReason
};

// What the window shows of playback; the player tells it, on the window's thread.
class PlayerView : public PlaybackLines {
 public:
  virtual void SetLevelTick(bool on) = 0;
  virtual void SetWatchdog(bool on) = 0;
  // Saves the settings, with the current station as the last one played.
  virtual void SaveSettings() = 0;
  // The info line ("128 kbps - mp3"); empty clears it.
  virtual void SetInfoLine(const std::string& text) = 0;
  // A station was chosen: the volume bar follows the library's volume and the listening clock
  // starts again.
  virtual void StationChosen() = 0;
  // The Flash player plays: the spectrum box goes out of sight.
  virtual void HideSpectrum() = 0;
  // The listening clock counts from now and shows it at once.
  virtual void StartClockNow() = 0;
  // Nothing is heard any more: the spectrum is cleared and the clock stops.
  virtual void PlaybackEnded() = 0;
  // What plays, its state or its title changed.
  virtual void PlayerChanged() = 0;
};

// What is playing: the stream, the current station, the opened address, the stream's
// information, the names the reports gave, the now-playing text and the Flash player. Every way
// a station is chosen ends in Play; every stop in Stop. Made, used and destroyed on the
// window's thread; the openings reach it through their bridge.
class RadioPlayer final : public PlaybackWindow, private PlaybackLines {
 public:
  // `closing` tells whether the program is closing; `wake` as for WindowBridge.
  RadioPlayer(AudioLibrary& audio, PlayerView& view, const LanguageTexts& texts,
              std::string serviceHost, std::function<void()> wake, std::function<bool()> closing);
  ~RadioPlayer() override;
  RadioPlayer(const RadioPlayer&) = delete;
  RadioPlayer& operator=(const RadioPlayer&) = delete;

  // Plays `station`: the song line and the now-playing text start again, the station line shows
  // its name; a Flash or RTMP address goes to the Flash player, any other ends what plays and
  // opens on a worker.
  void Play(const CurrentStation& station);
  // Opens `address` on a new worker, as the start-up run does with the last station once it
  // freed the old stream.
  void Open(const std::string& address);
  // Ends what plays and any opening in progress, and says so on the window.
  void Stop();
  // Resume when paused; Stop when something plays or opens; else Play the current station.
  void TogglePlay();

  // -- Pausing live radio. Stopping or freeing the stream ends the time shift.
  // Whether the stream plays live through the audio library in a way that can pause (not HLS,
  // rtmp or mms, which FFmpeg reads by itself).
  bool CanPause();
  bool Paused();
  // Pauses the stream, which downloads on into the time-shift store. False when that cannot
  // be: the stream plays on, and `error` is the text to show (empty for nothing to tell).
  bool Pause(std::string& error);
  // Plays on from where the stream paused.
  void Resume();
  // Whether what is heard lies behind live, so that "live" can jump there.
  bool BehindLive();
  void GoLive();
  // The info line: the stream's information and how far behind live it plays ("−02:13").
  std::string InfoLine();
  // Holds the output if it plays, forgets the opening in progress and frees the stream.
  void StopAndFree();
  // Forgets the opening in progress, so its worker and handlers no longer act.
  void ForgetOpening() { m_openings.ForgetOpening(); }
  // The window closes: every later call of a worker or handler is dropped.
  void Close() { m_openings.Close(); }

  bool IsPlaying();
  // Whether the audio library's stream plays (the Flash player aside).
  bool StreamPlaying();
  PlayerState State();
  const std::string& FailureReason() const { return m_failureReason; }

  CurrentStation& Station() { return m_station; }
  const CurrentStation& Station() const { return m_station; }
  AudioHandle Stream() const { return m_stream; }
  // A stream that someone else opened becomes the current one.
  void TakeStream(AudioHandle handle) { m_stream = handle; }
  const std::string& OpenedAddress() const { return m_openedAddress; }
  const StreamInfo& Info() const { return m_streamInfo; }
  // The song line's text: the last title, or the now-playing text before one came.
  const std::string& SongText() const { return m_songText; }
  const std::string& Title() const { return m_title; }
  void SetTitle(const std::string& title) { m_title = title; }
  const std::string& NowPlayingText() const { return m_nowPlayingText; }
  void SetNowPlayingText(const std::string& text) { m_nowPlayingText = text; }
  // The song line shows `text` (the language's default before any title).
  void ShowSong(const std::string& text) { SetSongLine(text); }

  void SetFlash(std::unique_ptr<FlashControl> flash) { m_flash = std::move(flash); }
  // The master volume of whatever plays: the audio library's and the Flash player's.
  void SetVolume(float volume);
  FlashControl* Flash() const { return m_flash.get(); }
  // The opened address was a Flash one: its movie ends before a stream opens.
  void StopFlashMovie();
  // While a Flash or RTMP station is current its name stays on the station line, whatever else
  // wrote there.
  void ApplyFlashRule();

  // For the window's bridge and tests.
  WindowBridge& Bridge() { return m_openings.Bridge(); }
  std::size_t RunningWorkers() { return m_openings.RunningWorkers(); }
  void SetBufferingPause(std::chrono::milliseconds pause) { m_openings.SetBufferingPause(pause); }
  // Every later opening hands its stream's download callback through `wrap`.
  void SetDownloadWrap(std::function<DownloadProc(DownloadProc)> wrap) {
    m_openings.SetDownloadWrap(std::move(wrap));
  }
  // Every later opening hands its stream's titles to `tap` on the stream's sync thread.
  void SetTitleTap(TitleTap tap) { m_openings.SetTitleTap(std::move(tap)); }

  // -- PlaybackWindow: the openings' calls
  void PlaybackStatusMessage(const StatusReport& report) override;
  void SetLevelTick(bool on) override;
  void SetOpenedAddress(const std::string& address) override { m_openedAddress = address; }
  void ShowStationName() override;
  void SaveSettings() override;
  void SetStreamInfo(const StreamInfo& info) override;
  void OpenFlash(const std::string& address) override;
  void StreamConnection(StreamEvent event) override;
  AudioHandle& CurrentStream() override { return m_stream; }

 private:
  // -- PlaybackLines: the reports' lines pass here on their way to the view
  void SetStationLine(const std::string& text, bool now) override;
  void SetSongLine(const std::string& text) override;
  void SetApplicationTitle(const std::string& text) override;
  void PublishNowPlaying(const std::string& station, const std::string& song) override;

  void Fail(const std::string& stationLine, const std::string& reason);
  // The Flash player's start of an RTMP station ended.
  void FlashStartEnded(bool playing);
  void Changed() { m_view.PlayerChanged(); }

  AudioLibrary& m_audio;
  PlayerView& m_view;
  const LanguageTexts& m_texts;
  const std::string m_serviceHost;
  const std::function<bool()> m_closing;
  StationPlayer m_openings;
  std::unique_ptr<FlashControl> m_flash;
  CurrentStation m_station;
  AudioHandle m_stream = 0;
  std::string m_openedAddress;
  StreamInfo m_streamInfo;
  ReportedNames m_reported;
  std::string m_nowPlayingText;
  std::string m_songText;
  std::string m_title;
  PlayerState m_state = PlayerState::kStopped;
  // Set while the Flash player's Play runs: a start it reports at once is handled after it.
  bool m_inFlashPlay = false;
  std::optional<bool> m_flashStartedEarly;
  // The Flash player could not play the station: its "no service" line stays.
  bool m_flashFailed = false;
  std::string m_failureReason;
};

}  // namespace mv
