/*
 * Ties recording, the sleep timer, the song history and song notifications to the window and the
 * player. TitleShown feeds a new title to the timer, the notifier and the history, and remembers
 * it as the name for a recording started later. Stream data and titles reach the recorders through
 * the callbacks from WrapDownload and RecorderTitles, on other threads; whatever those threads
 * have to report returns through PostTo. The red dot and the volume fade each pass through one
 * function that remembers the last value told and passes on only changes.
 */
#include "window/listening_extras.h"

#include <QMetaObject>
#include <ctime>
#include <utility>

#include "base/log.h"
#include "lang/text_util.h"
#include "playback/favourites_exchange.h"
#include "playback/recording_format.h"

namespace mv {
namespace {

// A directory's JSON of every station of a country runs to several megabytes.
constexpr std::size_t kStationListLimit = std::size_t{64} << 20;

}  // namespace

// m_history and m_sleep are built from m_setup, not from the moved-from parameter, so m_setup must
// stay declared before them.
ListeningExtras::ListeningExtras(Setup setup, ListeningHooks hooks, QObject* parent)
    : QObject(parent),
      m_setup(std::move(setup)),
      m_hooks(std::move(hooks)),
      m_history(m_setup.historyPath),
      m_sleep(m_setup.clock) {
  // TitleShown calls the clock without a check, so an empty one is replaced here.
  if (!m_setup.wallClock) {
    m_setup.wallClock = [] { return static_cast<std::int64_t>(std::time(nullptr)); };
  }
  // The failure is met on the network thread; the message belongs to the window's.
  m_recorder = std::make_shared<Recorder>([self = QPointer(this)](const RecordError& error) {
    PostTo(self, [error](ListeningExtras& extras) { extras.RecordingFailed(error); });
  });
  // Without a factory m_hls stays null, which is why each use of it is guarded.
  if (m_setup.createHlsRecording) {
    m_hls = m_setup.createHlsRecording(
        [self = QPointer(this)](const std::optional<RecordError>& error) {
          PostTo(self, [error](ListeningExtras& extras) {
            if (error) {
              extras.RecordingFailed(*error);
            } else {
              extras.ShowRecordingState();
            }
          });
        });
  }
  m_sleepPoll.setInterval(kSleepPollMs);
  connect(&m_sleepPoll, &QTimer::timeout, this, &ListeningExtras::PollSleep);
}

ListeningExtras::~ListeningExtras() {
  // Stopped explicitly because the stream's callbacks share ownership of the recorders and can
  // keep them alive after this object is gone.
  m_recorder->Stop();
  if (m_hls) m_hls->Stop();
}

void ListeningExtras::LoadHistory() {
  try {
    if (const std::optional<SetAsideFile> moved = m_history.Load()) {
      m_setup.messages.Show(m_setup.owner, moved->Message(), MessageBoxes::Icon::kError);
    }
  } catch (const FileError& error) {
    ShowFileError(error);
  }
  emit HistoryChanged();
}

void ListeningExtras::ShowFileError(const FileError& error) {
  LogError("listening", error.what());
  m_setup.messages.Show(m_setup.owner, error.what(), MessageBoxes::Icon::kError);
}

void ListeningExtras::ExportFavourites(const FavouritesAccess& favourites, const std::string& file,
                                       StationListFormat format) {
  try {
    // The mv:: is needed: inside the class the plain name finds this member function, which hides
    // the free one.
    WriteFileAtomically(file, mv::ExportFavourites(favourites.table, favourites.keys, format));
  } catch (const FileError& error) {
    ShowFileError(error);
  }
}

bool ListeningExtras::ImportFavourites(FavouritesAccess& favourites, const std::string& file) {
  std::optional<std::vector<ImportedStation>> stations;
  try {
    if (const auto format = StationListFormatOf(file)) {
      stations = ReadStationList(*format, ReadWholeFile(file, kStationListLimit));
    }
  } catch (const FileError& error) {
    ShowFileError(error);
    return false;
  }
  // A file whose format is not recognised leaves the optional empty and gets the same message as a
  // list without stations.
  if (!stations || stations->empty()) {
    LogWarning("listening", "no stations in " + file);
    m_setup.messages.Show(m_setup.owner, m_setup.texts.Text("086"), MessageBoxes::Icon::kError);
    return false;
  }
  try {
    const ImportCounts counts =
        ImportIntoFavourites(favourites.table, *stations, favourites.keys, favourites.path);
    m_setup.messages.Show(m_setup.owner, FormatWithInteger(m_setup.texts.Text("085"), counts.added),
                          MessageBoxes::Icon::kNone);
    return counts.added > 0;
  } catch (const FileError& error) {
    // Only a save of added stations fails: they stay in the table and the page shows them.
    ShowFileError(error);
    return true;
  }
}

ListeningActions ListeningExtras::MenuActions(ListeningSources sources) {
  // The entries share one copy of the sources, so they all work on the same favourites access. The
  // audio library and station table inside are references and must outlive the returned actions,
  // as must this object.
  auto shared = std::make_shared<ListeningSources>(std::move(sources));
  return ListeningActions{
      [shared] { return shared->streamPlays(); },
      [this] { return IsRecording(); },
      [this, shared] {
        if (IsRecording()) {
          StopRecording();
        } else {
          StartRecording(shared->audio, shared->stream(), shared->station(), shared->address());
        }
      },
      [this] { return Sleep(); },
      [this](SleepChoice choice) { ChooseSleep(choice); },
      [this, shared](const std::string& file, StationListFormat format) {
        ExportFavourites(shared->favourites, file, format);
      },
      [this, shared](const std::string& file) {
        if (ImportFavourites(shared->favourites, file)) shared->favouritesAdded();
      },
      // Nothing to pause until the window hands in the player's.
      PauseActions{[] { return false; }, [] { return false; }, [] {}, [] { return false; }, [] {}},
  };
}

void ListeningExtras::PostTo(const QPointer<ListeningExtras>& self,
                             std::function<void(ListeningExtras&)> call) {
  if (ListeningExtras* target = self.data()) {
    // Queued even when the caller is already on the window's thread, so the call never runs inside
    // PostTo. The pointer is tested again on delivery, since the extras may have been destroyed in
    // between.
    QMetaObject::invokeMethod(
        target,
        [self, call = std::move(call)] {
          if (self) call(*self);
        },
        Qt::QueuedConnection);
  }
}

DownloadProc ListeningExtras::WrapDownload(DownloadProc inner) {
  return [proc = WithRecorder(std::move(inner), m_recorder), self = QPointer(this)](
             const void* buffer, std::uint32_t length, void* user) {
    // Goes first so that the recorder has handled the end of the data before the posted call asks
    // whether it is still recording.
    proc(buffer, length, user);
    // The download's end ends a recording too: the red dot goes out.
    if (buffer == nullptr) {
      PostTo(self, [](ListeningExtras& extras) { extras.ShowRecordingState(); });
    }
  };
}

TitleTap ListeningExtras::RecorderTitles() const {
  // Holds the recorders themselves rather than this object, so the tap does not depend on the
  // extras' lifetime.
  return [recorder = m_recorder, hls = m_hls](const std::string& title) {
    recorder->OnTitle(title);
    if (hls) hls->OnTitle(title);
  };
}

void ListeningExtras::ShowRecordingState() {
  const bool recording = IsRecording();
  if (recording != m_shownRecording) {
    m_shownRecording = recording;
    emit RecordingChanged(recording);
  }
}

bool ListeningExtras::StartRecording(AudioLibrary& audio, AudioHandle handle,
                                     const std::string& station, const std::string& address) {
  const auto lines = audio.ChannelGetTags(handle, BASS_TAG_HTTP);
  const std::string contentType = lines ? ContentTypeOf(*lines) : std::string();
  // The last title is used only for its own station: after a title from station A, a recording of
  // station B starts with an empty one.
  const std::string title = station == m_lastStation ? m_lastTitle : std::string();
  const RecordingRequest request{m_setup.recordingsFolder, station, contentType, title};
  const bool direct = !lines && !audio.ChannelGetTags(handle, BASS_TAG_ICY);
  // Start returns an error when it refuses and nothing when it succeeds. The HLS recording is
  // chosen only if the stream has neither HTTP nor ICY tags and m_hls exists; otherwise the
  // recorder gets the request.
  if (auto refused =
          direct && m_hls ? m_hls->Start(address, request) : m_recorder->Start(request)) {
    // The recorder logged why.
    m_setup.messages.Show(m_setup.owner, m_setup.texts.Text(RecordErrorTextKey(refused->kind)),
                          MessageBoxes::Icon::kError);
    return false;
  }
  LogInfo("record", "recording " + station + " to " + m_setup.recordingsFolder.string());
  ShowRecordingState();
  return true;
}

void ListeningExtras::StopRecording() {
  m_recorder->Stop();
  if (m_hls) m_hls->Stop();
  ShowRecordingState();
}

void ListeningExtras::RecordingFailed(const RecordError& error) {
  // The recorder logged the failure where it met it; the user gets its message here.
  m_setup.messages.Show(m_setup.owner, m_setup.texts.Text(RecordErrorTextKey(error.kind)),
                        MessageBoxes::Icon::kError);
  ShowRecordingState();
}

void ListeningExtras::ChooseSleep(SleepChoice choice) {
  m_sleep.Choose(choice);
  if (choice == SleepChoice::Off) {
    m_sleepPoll.stop();
    SetGain(1.0F);
  } else {
    m_sleepPoll.start();
    // Applies the new choice's gain at once instead of after the first 250 ms interval.
    PollSleep();
  }
}

void ListeningExtras::PollSleep() {
  const SleepTimer::State state = m_sleep.Poll();
  if (state.stop) {
    m_sleepPoll.stop();
    // Playback stops before the gain returns to 1; the other way round, the faded station would
    // jump back to full volume for a moment.
    m_hooks.stopPlayback();
    // The next station plays at the user's own volume.
    SetGain(1.0F);
    return;
  }
  SetGain(state.gain);
}

void ListeningExtras::SetGain(float gain) {
  // m_gain starts at 1, so the four polls a second call the hook only once the gain really moves.
  if (gain != m_gain) {
    m_gain = gain;
    m_hooks.setSleepGain(gain);
  }
}

void ListeningExtras::TitleShown(const std::string& station, const std::string& title,
                                 const SongNoticeContext& context) {
  // Only a direct repeat is dropped: titles X, X, Y, X from one station count as three songs. An
  // empty title leaves the remembered one in place, so X, empty, X counts once.
  if (title.empty() || (station == m_lastStation && title == m_lastTitle)) {
    return;
  }
  m_lastStation = station;
  m_lastTitle = title;
  m_sleep.OnSongChanged();
  if (ShouldNotifySong(context)) {
    m_setup.notifier.SongChanged(station, title);
  }
  try {
    m_history.Add(station, title, m_setup.wallClock());
  } catch (const FileError& error) {
    // The entry stays and reaches the file with the next save; one message is enough.
    if (!m_historyWarned) {
      m_historyWarned = true;
      ShowFileError(error);
    } else {
      LogError("listening", error.what());
    }
  }
  emit HistoryChanged();
}

}  // namespace mv
