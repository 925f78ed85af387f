// Choosing a station, the opening worker's calls on the window and the window's handling of the
// status reports, with the rule that keeps a Flash station's name on the station line.

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QMouseEvent>
#include <QSlider>

#include "catalogue/click_reporter.h"
#include "lang/text_util.h"
#include "playback/open_stream_worker.h"
#include "playback/station_choice.h"
#include "visual/level_tick.h"
#include "window/frmmain.h"
#include "window/listening_extras.h"
#include "window/skin_widgets.h"
#include "window/tray_menu.h"

namespace mv {
namespace {

// Hands the start-up run's opening of the last station to the window's own worker.
class WorkerStreamOpener final : public StreamOpener {
 public:
  explicit WorkerStreamOpener(RadioPlayer& player) : m_player(player) {}
  void OpenStream(const std::string& url) override { m_player.Open(url); }

 private:
  // Not owned. ConnectPlayback creates the player before this opener.
  RadioPlayer& m_player;
};

// Sees every event of the window (for the Flash rule) and the clicks on the info line.
class PlaybackEvents final : public QObject {
 public:
  PlaybackEvents(TfrmMain& window, std::function<void()> flashRule)
      : m_window(window), m_flashRule(std::move(flashRule)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &m_window) {
      // Runs before the window handles the event, and for every kind of event, so the rule has to
      // stay quick.
      m_flashRule();
    } else if (watched == m_window.Bar().lKbps() && event->type() == QEvent::MouseButtonRelease &&
               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      m_window.lKbpsClick();
    }
    // Nothing is swallowed: the window and the label still get each event after the filter has
    // seen it.
    return false;
  }

 private:
  TfrmMain& m_window;
  std::function<void()> m_flashRule;
};

QString Qt8(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// Must run before CreateListeningExtras, which attaches the recorder to the player made here, and
// before the start-up run, which opens the last station through the opener chosen here.
void TfrmMain::ConnectPlayback() {
  m_player = std::make_unique<RadioPlayer>(
      *m_services.audio, *this, m_texts, m_setup.config.serviceHost,
      [this] {
        // Queued, so the pending calls run later from the window's event loop and in its thread,
        // whichever thread asked for them. With the window as context object, a call still waiting
        // when the window is destroyed is dropped.
        QMetaObject::invokeMethod(
            this, [this] { Guarded([this] { m_player->Bridge().RunPending(); }); },
            Qt::QueuedConnection);
      },
      [this] { return m_appClosing; });
  m_player->SetTitle(windowTitle().toStdString());
  // A given opener is kept. Otherwise the window's own one is put in the same place, and
  // RunStartup can call it without a check.
  if (m_services.streamOpener == nullptr) {
    m_workerOpener = std::make_unique<WorkerStreamOpener>(*m_player);
    m_services.streamOpener = m_workerOpener.get();
  }
  ShowAddressBox = [this](const std::string& address) { ShowStreamAddressBox(address); };

  m_playbackEvents = std::make_unique<PlaybackEvents>(*this, [this] { ApplyFlashRule(); });
  installEventFilter(m_playbackEvents.get());
  m_bar->lKbps()->installEventFilter(m_playbackEvents.get());
  m_bar->lKbps()->setCursor(Qt::PointingHandCursor);

  connect(m_bar->btnSesAcik(), &ClickLabel::clicked, this,
          [this] { Guarded([this] { btnSesAcikClick(); }); });
  connect(m_bar->btnSesKapali(), &ClickLabel::clicked, this,
          [this] { Guarded([this] { btnSesKapaliClick(); }); });
  connect(m_bar->sndBar(), &QSlider::valueChanged, this,
          [this] { Guarded([this] { sndBarPropertiesChange(); }); });
  connect(m_bar->sndBar(), &QSlider::sliderReleased, this, [this] {
    Guarded([this] { StoreVolume(m_setup.paths.ConfigFile(), m_bar->sndBar()->value()); });
  });
  connect(&TimerKontrol, &QTimer::timeout, this, [this] { Guarded([this] { TimerKontrolTimer(); }); });
}

// The row is read straight into the player's current station, which is then played. The song line
// returns to the default text even when the row yields no station; playback is then left as it
// was.
void TfrmMain::ListedenCal(StationTable& table) {
  bool chosen = TakeStationFromRow(table, m_setup.config.scrambleKeys(), m_setup.config.serviceHost,
                                   m_player->Station());
  m_player->ShowSong(m_texts.DefaultNowPlayingText());
  if (!chosen) {
    return;
  }
  m_player->Play(m_player->Station());
}

void TfrmMain::TogglePlayback() {
  Guarded([this] { m_player->TogglePlay(); });
}

// Play is offered only when stopped, failed or paused. Any other state, such as reconnecting,
// shows the stop text, so the user can end the attempt. PlayerChanged calls this on each level
// tick, so the item follows changes inside the engine.
void TfrmMain::ShowStopItem() {
  mv::PlayerState state = m_player->State();
  bool offersPlay = state == mv::PlayerState::kStopped || state == mv::PlayerState::kFailed ||
                    state == mv::PlayerState::kPaused;
  m_trayMenu->mmDurdur()->setText(
      QString::fromStdString(offersPlay ? m_texts.PlayText() : m_texts.StopText()));
}

void TfrmMain::keyPressEvent(QKeyEvent* event) {
  // A text field keeps its spaces; any other control that has no use for Space hands it here.
  if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier &&
      !qobject_cast<QLineEdit*>(focusWidget())) {
    TogglePlayback();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TfrmMain::PlaybackStatusMessage(const StatusReport& report) {
  m_player->PlaybackStatusMessage(report);
}

void TfrmMain::ApplyFlashRule() {
  m_player->ApplyFlashRule();
}

void TfrmMain::SetLevelTick(bool on) {
  if (on) {
    // The interval is given anew because PaceLevelTick may have stretched it up to the largest
    // int; a plain start() would keep that and the tick would seem dead.
    tLevel.start(kLevelTickMs);
  } else {
    tLevel.stop();
  }
}

void TfrmMain::SetWatchdog(bool on) {
  if (on) {
    // Keeps the 25-second interval set in FormCreate and begins a full new wait, even if the timer
    // was already running.
    TimerKontrol.start();
  } else {
    TimerKontrol.stop();
  }
}

// Called once an opening plays: the moment a directory station earns its listening count.
void TfrmMain::SaveSettings() {
  m_clicks->StationStarted(m_player->Station().StationCode);
  // Stores the station that now plays, which is the one the next start reads back and may open.
  iniYaz();
}

void TfrmMain::SetInfoLine(const std::string& text) {
  m_bar->lKbps()->setText(Qt8(text));
}

void TfrmMain::StationChosen() {
  // A recording keeps one station: it ends with it.
  m_extras->StopRecording();
  // Without this the first song of the new station would be published with the address left from
  // the previous one. LevelTickSlowCycle later alternates it with the service's address.
  MessengerAddress = m_player->Station().StationWeb;
  SetVolumeBarFromLibrary();
  // The listening time counts per station and starts again from zero.
  m_listeningClock.Reset();
}

void TfrmMain::SetStationLine(const std::string& text, bool now) {
  m_bar->lmsgRadyoAdi()->setText(Qt8(text));
  if (now) {
    // setText only schedules a paint; repaint() draws before returning, so the text appears even
    // if the event loop is not reached soon.
    m_bar->lmsgRadyoAdi()->repaint();
  }
}

void TfrmMain::SetSongLine(const std::string& text) {
  m_bar->lmsgCalanSarki()->setText(Qt8(text));
}

void TfrmMain::SetApplicationTitle(const std::string& text) { setWindowTitle(Qt8(text)); }

// Each song goes both to the messenger, with the address currently chosen, and to the listening
// extras, where ShowTitleToListening drops the default now-playing text.
void TfrmMain::PublishNowPlaying(const std::string& station, const std::string& song) {
  MSMCalanSarki(station, song, MessengerAddress, true);
  ShowTitleToListening(station, song);
}

}  // namespace mv
