#pragma once

// Threads: everything runs on the window's thread except the download callback WrapDownload
// gives, which runs on the stream's network thread, and the title tap RecorderTitles gives, which
// runs on the stream's sync thread; both reach only the recorder (which has a lock of its own).
// A recording's failure met there comes back to the window's thread queued.

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/sleep_timer.h"
#include "base/file_io.h"
#include "catalogue/scrambler.h"
#include "catalogue/station_table.h"
#include "integrations/song_history.h"
#include "integrations/song_notifier.h"
#include "lang/language_texts.h"
#include "playback/audio_library.h"
#include "playback/hls_recording.h"
#include "playback/recorder.h"
#include "playback/stream_meta.h"
#include "visual/tick_clock.h"
#include "window/listening_menu.h"
#include "window/message_boxes.h"

class QWidget;

namespace mv {

// What the listening extras do to the window and the player.
struct ListeningHooks {
  // The sleep timer's fade: the window multiplies the user's volume by `gain` (1 when none).
  std::function<void(float gain)> setSleepGain;
  // The sleep timer's time is up: playback stops (the program stays open).
  std::function<void()> stopPlayback;
};

// The favourites the export and import work on.
struct FavouritesAccess {
  StationTable& table;
  ScrambleKeys keys;
  std::string path;  // the favourites' file, saved after an import that added stations
};

// What the listening menu's entries read of the player and the favourites.
struct ListeningSources {
  AudioLibrary& audio;
  std::function<AudioHandle()> stream;   // RadioPlayer::Stream
  std::function<bool()> streamPlays;     // RadioPlayer::StreamPlaying
  std::function<std::string()> station;  // the current station's name, UTF-8
  std::function<std::string()> address;  // the address opened, RadioPlayer::OpenedAddress
  FavouritesAccess favourites;
  std::function<void()> favouritesAdded;  // an import added stations: the page shows them
};

// The additions to listening that the window owns: the recorder, the sleep timer, the song
// history and the song notifications. The window tells it each title it shows and hands its
// download callback and title tap to the stream's creation; it tells the window when to fade and
// stop.
class ListeningExtras final : public QObject {
  Q_OBJECT

 public:
  struct Setup {
    const TickClock& clock;
    const LanguageTexts& texts;
    MessageBoxes& messages;
    SongNotifier& notifier;
    std::string historyPath;                 // ProgramPaths::HistoryFile
    std::filesystem::path recordingsFolder;  // RecordingFolder
    QWidget* owner = nullptr;                // the messages' parent
    // Seconds since 1970 for the history's entries.
    std::function<std::int64_t()> wallClock;
    // The recording of HLS stations; none given: they cannot be recorded.
    HlsRecordingFactory createHlsRecording;
  };
  // How often the sleep timer is asked for its fade while it runs.
  static constexpr int kSleepPollMs = 250;

  ListeningExtras(Setup setup, ListeningHooks hooks, QObject* parent = nullptr);
  ~ListeningExtras() override;

  // Reads the history file; a file that cannot be read is told and the history starts empty.
  void LoadHistory();
  SongHistory& History() { return m_history; }

  // The download callback for StreamCreateURL: `inner` first, then the recorder.
  // The download's end, which ends a recording, is told by RecordingChanged.
  DownloadProc WrapDownload(DownloadProc inner);
  // The player's title tap: the recorder takes each title on the stream's sync thread, so its
  // cut follows the stream, not the window.
  TitleTap RecorderTitles() const;

  // Starts recording the stream `handle` of `audio`, opened from `address`, named after
  // `station`, with the last title shown of that station as the first file's. Its type comes
  // from the answer's Content-Type; a stream FFmpeg opened straight from its address (no answer
  // of the player's: HLS) goes to the HLS recording, which reads the address itself. False, with
  // the message shown, when it cannot be recorded.
  bool StartRecording(AudioLibrary& audio, AudioHandle handle, const std::string& station,
                      const std::string& address);
  void StopRecording();
  bool IsRecording() const { return m_recorder->IsRecording() || (m_hls && m_hls->IsRecording()); }

  // Writes the favourites to `file` as M3U or PLS; a failure is told.
  void ExportFavourites(const FavouritesAccess& favourites, const std::string& file,
                        StationListFormat format);
  // Adds the stations of the list `file` that are not favourites yet and tells how many; true
  // when any was added.
  bool ImportFavourites(FavouritesAccess& favourites, const std::string& file);

  // The listening menu's entries working on this object and `sources`; the pausing ones are
  // the player's, for the window to set.
  ListeningActions MenuActions(ListeningSources sources);

  void ChooseSleep(SleepChoice choice);
  SleepChoice Sleep() const { return m_sleep.Choice(); }
  // For the tray tip: the time left, or the empty text.
  std::string SleepText() const { return SleepTimerText(m_sleep, m_setup.texts); }

  // The window shows `title` of `station` on the song line (it may tell the same one again):
  // the history keeps it, the sleep timer's song ends and, where `context` allows, the desktop
  // is notified. A recording that starts later is named after it; the recording's own cuts come
  // through RecorderTitles.
  void TitleShown(const std::string& station, const std::string& title,
                  const SongNoticeContext& context);

 signals:
  // A recording began or ended (the player bar's red dot).
  void RecordingChanged(bool recording);
  // An entry was added or the file was read: the history page shows it again.
  void HistoryChanged();

 private:
  // Runs `call` on the window's thread, unless the extras are gone by then.
  static void PostTo(const QPointer<ListeningExtras>& self,
                     std::function<void(ListeningExtras&)> call);
  void RecordingFailed(const RecordError& error);
  // Tells RecordingChanged when the recording began or ended since it last told.
  void ShowRecordingState();
  void ShowFileError(const FileError& error);
  void PollSleep();
  void SetGain(float gain);

  Setup m_setup;
  ListeningHooks m_hooks;
  SongHistory m_history;
  std::shared_ptr<Recorder> m_recorder;
  std::shared_ptr<HlsRecording> m_hls;  // may be null
  SleepTimer m_sleep;
  QTimer m_sleepPoll;
  float m_gain = 1.0F;
  bool m_shownRecording = false;
  std::string m_lastStation;
  std::string m_lastTitle;
  bool m_historyWarned = false;
};

}  // namespace mv
