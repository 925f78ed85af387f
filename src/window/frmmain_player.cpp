// What the window shows of the player, as one of its listeners: the pieces told of the change
// (the player bar, the tray menu), the station line and the title; the level tick with the
// spectrum and the listening clock; the watchdog; and the user's ways to choose and stop a
// station.

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <limits>

#include "app/tray_tip.h"
#include "catalogue/click_reporter.h"
#include "playback/open_stream_worker.h"
#include "playback/station_choice.h"
#include "visual/level_tick.h"
#include "window/frmmain.h"
#include "window/message_boxes.h"
#include "window/skin_widgets.h"
#include "window/spectrum_view.h"
#include "window/tray_menu.h"

namespace mv {
namespace {

constexpr int kSpectrumLeft = 14;
constexpr int kHiddenSpectrumLeft = -100;
constexpr int kSpectrumOffset = 2;

QString Qt8(const std::string& text) {
  return QString::fromStdString(text);
}

// The level tick runs while something is, or is about to be, heard again; a Flash movie of
// its own shows no clock and no spectrum.
bool TickRuns(const PlayerSnapshot& now) {
  const bool heard = now.state == PlayerState::kPlaying || now.state == PlayerState::kStalled ||
                     now.state == PlayerState::kPaused || now.state == PlayerState::kReconnecting;
  return heard && !(IsFlashAddress(now.openedAddress) && !now.flash);
}

}  // namespace

void TfrmMain::ShowPlayer(PlayerChanges changes, const PlayerSnapshot& now) {
  // Once the program is closing, the screen stays as it was.
  if (m_appClosing) return;
  // A reaction that fails is shown; the player goes on telling the others.
  Guarded([&] { FollowPlayer(changes, now); });
}

void TfrmMain::FollowPlayer(PlayerChanges changes, const PlayerSnapshot& now) {
  if (changes & kStationChosen) {
    m_listeningClock.Reset();
    ShowStationSite(now.station);
    // The Flash player's stations are watched once their start ended.
    if (IsFlashAddress(now.station.StationUrl)) TimerKontrol.stop();
  }
  if (changes & (kStationLineChanged | kStateChanged)) {
    // Whatever the player says next is truer than the watchdog's guess.
    if ((changes & kStationLineChanged) || now.state == PlayerState::kPlaying) {
      m_noServiceShown = false;
    }
    ShowStationLine();
  }
  m_bar->ShowPlayer(changes, now);
  m_trayMenu->ShowPlayer(now);
  if (changes & kSongChanged) {
    setWindowTitle(Qt8(now.title.empty() ? std::string(kApplicationTitle) : now.title));
  }
  if (changes & kStateChanged) {
    FollowState(now);
    // An RTMP start that ended without sound is watched again too.
    if (now.state == PlayerState::kFailed && IsFlashAddress(now.station.StationUrl)) {
      TimerKontrol.start();
    }
  }
  if (changes & kStarted) {
    if (now.flash) TimerKontrol.start();
    SaveStartedStation();
  }
  if ((changes & kNotice) && !now.notice.empty()) {
    m_services.messages->Show(this, now.notice, MessageBoxes::Icon::kError);
  }
}

void TfrmMain::ShowStationLine() {
  QLabel* line = m_bar->lmsgRadyoAdi();
  const QString text =
      Qt8(m_noServiceShown ? m_texts.NoServiceText() : m_player.Snapshot().stationLine);
  if (line->text() != text) {
    line->setText(text);
    line->repaint();
  }
}

void TfrmMain::FollowState(const PlayerSnapshot& now) {
  // The clock counts from the moment the sound starts, seen or not, and holds while the
  // connection is being made again.
  if (now.state == PlayerState::kPlaying && !m_listeningClock.StartTick()) {
    m_listeningClock.RecordStart();
  }
  m_listeningClock.Hold(now.state == PlayerState::kReconnecting);
  // The Flash player has no spectrum: the box goes out of sight while it plays.
  m_bar->PaintFrame()->move(now.flash && !now.streamPlays ? kHiddenSpectrumLeft : kSpectrumLeft,
                            m_bar->PaintFrame()->y());
  if (!now.streamPlays) {
    ClearSpectrum();
  }
  if (now.state == PlayerState::kStopped || now.state == PlayerState::kFailed) {
    // A station no longer heard leaves no listening time behind.
    m_listeningClock.Reset();
    m_bar->lDinlemeSuresi()->setText(QStringLiteral("00:00:00"));
  }
  if (!TickRuns(now)) {
    tLevel.stop();
  } else if (!tLevel.isActive()) {
    tLevel.start(kLevelTickMs);
  }
  DinlemeSuresiniGoster();
  PaceLevelTick();
}

// Once an opening plays: the station is the last one played, and a directory station earns
// its listening count.
void TfrmMain::SaveStartedStation() {
  m_clicks->StationStarted(m_player.Snapshot().station.StationCode);
  iniYaz();
}

void TfrmMain::ListedenCal(StationTable& table) {
  CurrentStation station = m_player.Snapshot().station;
  if (TakeStationFromRow(table, m_setup.config.scrambleKeys(), m_setup.config.serviceHost,
                         station)) {
    m_player.Play(station);
  } else {
    // An empty table: the station is forgotten and nothing that plays is touched.
    m_player.Restore(station);
  }
}

void TfrmMain::TogglePlayback() {
  Guarded([this] { m_player.TogglePlay(); });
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

void TfrmMain::TimerKontrolTimer() {
  // It only marks the line, and only where sound is due and missing: a stopped, paused, failed
  // or reconnecting station says what it is itself, and the Flash player's name stays.
  const PlayerSnapshot& now = m_player.Snapshot();
  const bool due = now.state == PlayerState::kStalled || now.state == PlayerState::kConnecting ||
                   now.state == PlayerState::kBuffering;
  if (!now.station.StationUrl.empty() && due && !IsFlashAddress(now.station.StationUrl)) {
    m_noServiceShown = true;
    ShowStationLine();
  }
}

SongNoticeContext TfrmMain::NoticeContext() const {
  return {m_setup.config.songNotifications, isVisible() && !isMinimized(), isActiveWindow(), false};
}

void TfrmMain::SetUpSpectrum() {
  m_spectrum = std::make_unique<TSpectrum>(
      MainWindowSpectrum(m_bar->PaintFrame()->width(), m_bar->PaintFrame()->height()));
  m_spectrumView = new SpectrumView(m_bar->PaintFrame());
  // Unseen, the tick rested; what it shows catches up at once.
  m_spectrumView->SetSeenAgain([this] {
    if (tLevel.isActive()) tLevel.start(kLevelTickMs);
  });
}

void TfrmMain::ClearSpectrum() {
  // Bars of a station no longer heard do not stay frozen in the box.
  if (!m_spectrum) return;
  m_spectrum->PeakLevels.fill(0);
  m_spectrum->BarLevels.fill(0);
  PixelBuffer& target = m_spectrumView->Target();
  target.FillRect(0, 0, target.Width(), target.Height(), 0);
  m_spectrumView->Show();
}

void TfrmMain::tLevelTimer() {
  if (m_appClosing) {
    return;
  }
  LevelTick();
  PaceLevelTick();
}

void TfrmMain::PaceLevelTick() {
  if (!tLevel.isActive()) {
    return;
  }
  std::optional<int> next =
      NextLevelTickMs(m_spectrumView->Seen(), m_services.audio->ChannelIsActive(m_player.Stream()),
                      m_listeningClock.MsUntilChange());
  // Still enabled, but nothing to wake for: a change of the player or showing the window
  // brings it back.
  tLevel.setInterval(next.value_or(std::numeric_limits<int>::max()));
}

void TfrmMain::LevelTick() {
  DinlemeSuresiniGoster();
  if (!m_player.StreamPlaying()) {
    return;
  }
  // A frame the library cannot give stays silent.
  FftFrame frame{};
  m_services.audio->ChannelGetData(m_player.Stream(), frame, BASS_DATA_FFT1024);
  // Silence with fully fallen bars draws the same picture again: no repaint for it.
  if (m_spectrum->Draw(m_spectrumView->Target(), frame, kSpectrumOffset, kSpectrumOffset)) {
    m_spectrumView->Show();
  }
}

void TfrmMain::DinlemeSuresiniGoster() {
  // The caption changes once a second; the tick comes every 60 ms, and a label repainted with the
  // same text costs the window's thread for nothing. The new one is painted with whatever else
  // this pass of the event loop changed.
  const std::string caption =
      m_listeningClock.Update(m_player.Snapshot().state == PlayerState::kPlaying);
  if (m_bar->lDinlemeSuresi()->text() != QLatin1StringView(caption.data(), caption.size())) {
    m_bar->lDinlemeSuresi()->setText(Qt8(caption));
  }
}

}  // namespace mv
