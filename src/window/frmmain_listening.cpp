// The listening extras in the window: the recorder and its red dot, the sleep timer, the song
// history and its page, the song notifications, and the menu that reaches them from the player
// bar and the tray.

#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QTabWidget>
#include <ctime>

#include "playback/radio_player.h"
#include "playback/recording_names.h"
#include "playback/station_choice.h"
#include "window/frmmain.h"
#include "window/history_page.h"
#include "window/listening_extras.h"
#include "window/listening_menu.h"
#include "window/player_bar.h"
#include "window/recording_dot.h"
#include "window/station_pages.h"
#include "window/tray_menu.h"

namespace mv {
namespace {

// Where the window's own song notifications go when none are given: nowhere.
class NoSongNotifier final : public SongNotifier {
 public:
  void SongChanged(const std::string&, const std::string&) override {}
};

}  // namespace

// Runs after the player bar, the pages, the tray menu and the player exist, because it hooks into
// all four.
void TfrmMain::CreateListeningExtras() {
  // Static, so the reference given to the extras stays valid for as long as they may use it.
  static NoSongNotifier noNotifier;
  if (m_services.stationListFiles == nullptr) {
    // The window owns this fallback, and the service pointer is set to it so that the menu entries
    // below can dereference the pointer in either case.
    m_ownStationListFiles = std::make_unique<QtStationListFiles>();
    m_services.stationListFiles = m_ownStationListFiles.get();
  }
  ListeningExtras::Setup setup{
      *m_services.ticks,
      m_texts,
      *m_services.messages,
      m_services.notifier != nullptr ? *m_services.notifier : noNotifier,
      m_setup.paths.HistoryFile(),
      RecordingFolder(ProcessEnvironment()).value_or(std::filesystem::path()),
      this,
      [] { return static_cast<std::int64_t>(std::time(nullptr)); },
      m_services.createHlsRecording};
  // The gain is kept as well as applied: sndBarPropertiesChange multiplies by it too, so moving
  // the bar during a fade does not jump back to full loudness. A gain of 0.5 passes on half of the
  // bar's volume and leaves the bar where it is.
  ListeningHooks hooks{[this](float gain) {
                         m_sleepGain = gain;
                         m_player->SetVolume(VolumeOfBar(m_bar->sndBar()->value()) * gain);
                       },
                       [this] { m_player->Stop(); }};
  m_extras = new ListeningExtras(std::move(setup), std::move(hooks), this);
  m_player->SetDownloadWrap(
      [extras = m_extras](DownloadProc proc) { return extras->WrapDownload(std::move(proc)); });
  m_player->SetTitleTap(m_extras->RecorderTitles());
  // Loaded before the history page is built, so that the Refresh at the end already has the stored
  // songs to show.
  m_extras->LoadHistory();

  const Config& config = m_setup.config;
  // Most of these are functions rather than values: the stream, the station and the address change
  // with every opening, and a copy taken here would go stale.
  ListeningSources sources{*m_services.audio,
                           [this] { return m_player->Stream(); },
                           [this] { return m_player->StreamPlaying(); },
                           [this] { return m_player->Station().StationName; },
                           [this] { return m_player->OpenedAddress(); },
                           {QFavorilerim, config.scrambleKeys(), m_setup.paths.FavouritesFile()},
                           [this] { QFavorilerim.first(); }};
  ListeningActions actions = m_extras->MenuActions(std::move(sources));
  // Pausing is added here because it needs the player. The commands go through Guarded, so an
  // error in one is shown; the plain state queries do not.
  actions.pause = {[this] { return m_player->CanPause(); },
                   [this] { return m_player->Paused(); },
                   [this] { Guarded([this] { TogglePause(); }); },
                   [this] { return m_player->BehindLive(); },
                   [this] { Guarded([this] { m_player->GoLive(); }); }};
  m_listeningEntries =
      new ListeningEntries(std::move(actions), *m_services.stationListFiles, m_texts, this);
  // The same entries serve the tray menu here and the right-click menu in contextMenuEvent.
  m_listeningEntries->AddTo(m_trayMenu, this);

  m_recordingDot = new RecordingDot(this);
  m_recordingDot->setObjectName(QStringLiteral("RecordingDot"));
  // Right of the listening time with a gap of three pixels, as right() is the label's last pixel.
  // Taking 6 from the centre centres the 12-pixel dot: a centre at 50 gives a top of 44 and a last
  // row of 55.
  m_recordingDot->setGeometry(m_bar->lDinlemeSuresi()->geometry().right() + 4,
                              m_bar->lDinlemeSuresi()->geometry().center().y() - 6, 12, 12);
  m_recordingDot->SetRecording(false);
  connect(m_extras, &ListeningExtras::RecordingChanged, m_recordingDot,
          &RecordingDot::SetRecording);
  connect(m_recordingDot, &RecordingDot::StopAsked, m_extras, &ListeningExtras::StopRecording);

  m_historyPage = new HistoryPage(
      {m_extras->History(), *m_services.opener, *m_services.messages, m_texts,
       config.webSearchAddress},
      m_stationPages->PageControl());
  m_historyPage->setObjectName(QStringLiteral("tabGecmis"));
  // Beside the favourites, before the settings.
  m_stationPages->PageControl()->insertTab(2, m_historyPage,
                                           QString::fromStdString(m_texts.Text("079")));
  connect(m_extras, &ListeningExtras::HistoryChanged, m_historyPage, &HistoryPage::Refresh);
  m_historyPage->Refresh();
}

void TfrmMain::ApplyListeningTexts() {
  QTabWidget* pages = m_stationPages->PageControl();
  // The tab is looked up by its page, so its title is still found if the tab's position changes.
  pages->setTabText(pages->indexOf(m_historyPage), QString::fromStdString(m_texts.Text("079")));
  m_historyPage->ApplyTexts();
  m_recordingDot->SetStopText(QString::fromStdString(m_texts.Text("065")));
}

void TfrmMain::ShowTitleToListening(const std::string& station, const std::string& song) {
  // An opening publishes the now-playing text before any title: that is no song.
  if (song == m_player->NowPlayingText()) return;
  // An empty song is passed on too, with the last flag false. The second flag counts a minimized
  // window as not visible.
  m_extras->TitleShown(station, song,
                       {m_setup.config.songNotifications, isVisible() && !isMinimized(),
                        isActiveWindow(), !song.empty()});
}

// One command for both directions. A pause that fails without an error text is passed over
// silently; only a text given by the player opens a message box.
void TfrmMain::TogglePause() {
  if (m_player->Paused()) {
    m_player->Resume();
    return;
  }
  std::string error;
  if (!m_player->Pause(error) && !error.empty()) {
    m_services.messages->Show(this, error, MessageBoxes::Icon::kError);
  }
}

// The level tick calls this on every tick while the stream is behind live, so an unchanged text is
// not set again.
void TfrmMain::ShowInfoLine() {
  const QString text = QString::fromStdString(m_player->InfoLine());
  if (m_bar->lKbps()->text() != text) {
    m_bar->lKbps()->setText(text);
  }
}

// Joins the sleep text and the title with a dash only when both exist: "S" and "T" give "S - T",
// one alone stands without the dash, and with neither the tip is empty.
std::string TfrmMain::TrayTip() const {
  const std::string sleep = m_extras->SleepText();
  const std::string& title = m_player->Title();
  if (sleep.empty()) return title;
  return title.empty() ? sleep : sleep + " - " + title;
}

void TfrmMain::contextMenuEvent(QContextMenuEvent* event) {
  // The pages keep their own right click; the player bar above them offers the extras.
  if (m_stationPages->PageControl()->isVisible() &&
      m_stationPages->PageControl()->geometry().contains(event->pos())) {
    QWidget::contextMenuEvent(event);
    return;
  }
  // Built anew for each right click. exec() returns only once the menu has closed, so a local
  // object lives long enough.
  QMenu menu(this);
  m_listeningEntries->AddTo(&menu, this);
  menu.exec(event->globalPos());
  event->accept();
}

}  // namespace mv
