// Choosing a station, the opening worker's calls on the window and the window's handling of the
// status reports, with the rule that keeps a Flash station's name on the station line.

#include <QEvent>
#include <QLabel>
#include <QMetaObject>
#include <QMouseEvent>
#include <QSlider>

#include "app/frmmain.h"
#include "app/skin_widgets.h"
#include "lang/text_util.h"
#include "playback/open_stream_worker.h"
#include "playback/station_choice.h"
#include "visual/level_tick.h"
#include "playback/station_player.h"

namespace mv {
namespace {

// Hands the start-up run's opening of the last station to the window's own worker.
class WorkerStreamOpener final : public StreamOpener {
 public:
  explicit WorkerStreamOpener(StationPlayer& player) : m_player(player) {}
  void OpenStream(const std::string& url) override { m_player.Open(url); }

 private:
  StationPlayer& m_player;
};

// Sees every event of the window (for the Flash rule) and the clicks on the info line.
class PlaybackEvents final : public QObject {
 public:
  PlaybackEvents(TfrmMain& window, std::function<void()> flashRule)
      : m_window(window), m_flashRule(std::move(flashRule)) {}

  // Runs before the receiver handles the event; returning false passes the event on, so watching
  // swallows nothing.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &m_window) {
      m_flashRule();
    } else if (watched == m_window.lKbps && event->type() == QEvent::MouseButtonRelease &&
               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      m_window.lKbpsClick();
    }
    return false;
  }

 private:
  TfrmMain& m_window;
  std::function<void()> m_flashRule;
};

QString Qt8(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// Must run before a station is chosen or an opening is forgotten, since both go through m_player.
void TfrmMain::ConnectPlayback() {
  m_player = std::make_unique<StationPlayer>(
      *m_services.audio, *this,
      [this] {
        // Queued, so the bridge's pending calls run from the window's event loop even when this
        // callback runs on another thread.
        QMetaObject::invokeMethod(
            this, [this] { m_player->Bridge().RunPending(); }, Qt::QueuedConnection);
      },
      [this] { return m_appClosing; });
  // An opener supplied from outside is kept. Otherwise the services hold a bare pointer to one
  // this window owns, usable only while m_workerOpener and the player it refers to live.
  if (m_services.streamOpener == nullptr) {
    m_workerOpener = std::make_unique<WorkerStreamOpener>(*m_player);
    m_services.streamOpener = m_workerOpener.get();
  }
  ShowAddressBox = [this](const std::string& address) { ShowStreamAddressBox(address); };

  m_playbackEvents = std::make_unique<PlaybackEvents>(*this, [this] { ApplyFlashRule(); });
  installEventFilter(m_playbackEvents.get());
  lKbps->installEventFilter(m_playbackEvents.get());
  lKbps->setCursor(Qt::PointingHandCursor);

  connect(btnSesAcik, &ClickLabel::clicked, this, [this] { Guarded([this] { btnSesAcikClick(); }); });
  connect(btnSesKapali, &ClickLabel::clicked, this,
          [this] { Guarded([this] { btnSesKapaliClick(); }); });
  connect(sndBar, &QSlider::valueChanged, this,
          [this] { Guarded([this] { sndBarPropertiesChange(); }); });
  connect(&TimerKontrol, &QTimer::timeout, this, [this] { Guarded([this] { TimerKontrolTimer(); }); });
}

void TfrmMain::ListedenCal(StationTable& table) {
  const ScrambleKeys keys{m_setup.config.scrambleStartKey, m_setup.config.scrambleMultiplier,
                          m_setup.config.scrambleAddend};
  // When no station is taken, the song line is still reset below, but the clock, the station line
  // and the player are left as they were.
  bool chosen = TakeStationFromRow(table, keys, m_setup.config.serviceHost, m_station);
  lmsgCalanSarki->setText(Qt8(m_texts.DefaultNowPlayingText()));
  if (!chosen) {
    return;
  }
  m_nowPlayingText = m_texts.DefaultNowPlayingText();
  MessengerAddress = m_station.StationWeb;
  SetVolumeBarFromLibrary();
  m_listeningClock.Reset();
  lmsgRadyoAdi->setText(Qt8(m_station.StationName));
  // StopFlashMovie looks at m_openedAddress, which still names the previous opening here, so it
  // must come before Choose. A new Flash station needs no stop: OpenSWF_RTMP loads its movie over
  // the old one.
  if (!IsFlashAddress(m_station.StationUrl)) {
    StopFlashMovie();
  }
  m_player->Choose(m_station.StationUrl);
}

void TfrmMain::ClearOpeningThread() { m_player->ForgetOpening(); }

void TfrmMain::PlaybackStatusMessage(const StatusReport& report) {
  if (m_appClosing) {
    return;
  }
  // The report may change the station line through this window, so the Flash rule comes after it
  // and has the last word.
  HandleStatusReport(report, ReportInputs{m_station, m_nowPlayingText, m_texts}, m_reported, *this);
  ApplyFlashRule();
  PlayerChanged();
}

void TfrmMain::ApplyFlashRule() {
  if (!m_appClosing && IsFlashAddress(m_station.StationUrl)) {
    lmsgRadyoAdi->setText(Qt8(m_station.StationName));
  }
}

void TfrmMain::SetLevelTick(bool on) {
  if (on) {
    tLevel.start(kLevelTickMs);
  } else {
    tLevel.stop();
  }
}

void TfrmMain::SetOpenedAddress(const std::string& address) { m_openedAddress = address; }

void TfrmMain::ShowStationName() { lmsgRadyoAdi->setText(Qt8(m_station.StationName)); }

void TfrmMain::SaveSettings() { iniYaz(); }

void TfrmMain::SetStreamInfo(const StreamInfo& info) {
  // Kept whole because lKbpsClick later shows the sample rate and channel layout, which the
  // caption leaves out.
  m_streamInfo = info;
  lKbps->setText(Qt8(info.caption));
}

void TfrmMain::OpenFlash(const std::string& address) { OpenSWF_RTMP(address); }

void TfrmMain::SetStationLine(const std::string& text, bool now) {
  lmsgRadyoAdi->setText(Qt8(text));
  if (now) {
    // setText only schedules a paint; repaint draws the text before control returns to the event
    // loop.
    lmsgRadyoAdi->repaint();
  }
}

void TfrmMain::SetSongLine(const std::string& text) { lmsgCalanSarki->setText(Qt8(text)); }

void TfrmMain::SetApplicationTitle(const std::string& text) { setWindowTitle(Qt8(text)); }

void TfrmMain::PublishNowPlaying(const std::string& station, const std::string& song) {
  // MessengerAddress is the homepage ListedenCal took from the last chosen station.
  MSMCalanSarki(station, song, MessengerAddress, true);
}

}  // namespace mv
