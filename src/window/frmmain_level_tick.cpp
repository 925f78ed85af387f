// The level tick: the listening clock on every tick; while the stream plays, the spectrum, the
// station line after a stream-unavailable message, and every 15 s the tray tip and the messenger.
// It runs only as often as something it shows changes (visual/level_tick.h).

#include <QLabel>
#include <algorithm>
#include <limits>

#include "visual/level_tick.h"
#include "window/frmmain.h"
#include "window/spectrum_view.h"

namespace mv {

namespace {

constexpr int kSpectrumLeft = 14;
constexpr int kSpectrumOffset = 2;
constexpr std::int32_t kSlowCycleMs = 15000;
constexpr int kBehindLiveTickMs = 1000;

}  // namespace

void TfrmMain::SetUpSpectrum() {
  m_spectrum = std::make_unique<TSpectrum>(
      MainWindowSpectrum(m_bar->PaintFrame()->width(), m_bar->PaintFrame()->height()));
  m_spectrumView = new SpectrumView(m_bar->PaintFrame());
}

void TfrmMain::tLevelTimer() {
  if (m_appClosing) {
    return;
  }
  LevelTick();
  PaceLevelTick();
  // The stream's state changes inside the engine, which tells nobody.
  PlayerChanged();
}

void TfrmMain::PaceLevelTick() {
  if (!tLevel.isActive()) {
    return;
  }
  std::optional<int> next =
      NextLevelTickMs(isVisible(), m_services.audio->ChannelIsActive(m_player->Stream()),
                      m_listeningClock.MsUntilChange());
  // While paused the distance behind live grows: the info line shows each second of it.
  if (isVisible() && m_player->Paused()) {
    next = std::min(next.value_or(kBehindLiveTickMs), kBehindLiveTickMs);
  }
  // Still enabled, but nothing to wake for: SetLevelTick or showing the window brings it back.
  tLevel.setInterval(next.value_or(std::numeric_limits<int>::max()));
}

void TfrmMain::LevelTick() {
  DinlemeSuresiniGoster();
  // Only the distance behind live changes the info line here; a click's text stays otherwise.
  if (m_player->BehindLive()) {
    ShowInfoLine();
  }
  if (!m_player->StreamPlaying()) {
    return;
  }
  // Flash playback moves the box out of sight; playing through the audio library brings it back.
  m_bar->PaintFrame()->move(kSpectrumLeft, m_bar->PaintFrame()->y());

  // A frame the library cannot give stays silent.
  FftFrame frame{};
  m_services.audio->ChannelGetData(m_player->Stream(), frame, BASS_DATA_FFT1024);
  // Silence with fully fallen bars draws the same picture again: no repaint for it.
  if (m_spectrum->Draw(m_spectrumView->Target(), frame, kSpectrumOffset, kSpectrumOffset)) {
    m_spectrumView->Show();
  }

  if (QAnyStringView::equal(m_bar->lmsgRadyoAdi()->text(),
                            QUtf8StringView(m_texts.NoServiceText()))) {
    m_bar->lmsgRadyoAdi()->setText(QString::fromStdString(m_player->Station().StationName));
  }
  // The configured interval, not the time measured: the slow cycle comes every 251st tick.
  SlowTickElapsed += kLevelTickMs;
  if (SlowTickElapsed > kSlowCycleMs) {
    LevelTickSlowCycle();
  }
}

void TfrmMain::PlaybackEnded() {
  // Bars of a station no longer heard do not stay frozen in the box, nor its listening time.
  if (!m_spectrum) {
    return;
  }
  m_spectrum->PeakLevels.fill(0);
  m_spectrum->BarLevels.fill(0);
  PixelBuffer& target = m_spectrumView->Target();
  target.FillRect(0, 0, target.Width(), target.Height(), 0);
  m_spectrumView->Show();
  m_listeningClock.Reset();
  m_bar->lDinlemeSuresi()->setText(QStringLiteral("00:00:00"));
}

void TfrmMain::LevelTickSlowCycle() {
  m_trayIconData.SetTip(TrayTip());
  SlowTickElapsed = 0;
  const CurrentStation& station = m_player->Station();
  const std::string song = m_player->SongText();
  // The address beside the song alternates between the service's and the station's own.
  std::string address;
  if (MessengerAddressToggle) {
    address = m_setup.config.serviceHost;
    MessengerAddressToggle = false;
    MessengerAddress = station.StationWeb;
  } else {
    address = station.StationWeb;
    MessengerAddressToggle = true;
    MessengerAddress = m_setup.config.serviceHost;
  }
  MSMCalanSarki(station.StationName, song, address, true);
}

}  // namespace mv
