// The level tick: the listening clock on every tick; while the stream plays, the spectrum, the
// station line after a stream-unavailable message, and every 15 s the tray tip and the messenger.
// It runs only as often as something it shows changes (visual/level_tick.h).

#include <QLabel>
#include <limits>

#include "app/frmmain.h"
#include "visual/level_tick.h"
#include "visual/spectrum_view.h"

namespace mv {

namespace {

constexpr int kSpectrumLeft = 14;
constexpr int kSpectrumOffset = 2;
constexpr std::int32_t kSlowCycleMs = 15000;

}  // namespace

void TfrmMain::SetUpSpectrum() {
  m_spectrum =
      std::make_unique<TSpectrum>(MainWindowSpectrum(PaintFrame->width(), PaintFrame->height()));
  m_spectrumView = new SpectrumView(PaintFrame);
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
      NextLevelTickMs(isVisible(), m_services.audio->ChannelIsActive(StreamHandle),
                      m_listeningClock.MsUntilChange());
  // Still enabled, but nothing to wake for: SetLevelTick or showing the window brings it back.
  tLevel.setInterval(next.value_or(std::numeric_limits<int>::max()));
}

void TfrmMain::LevelTick() {
  DinlemeSuresiniGoster();
  AudioLibrary& audio = *m_services.audio;
  if (audio.ChannelIsActive(StreamHandle) != BASS_ACTIVE_PLAYING) {
    return;
  }
  // Flash playback moves the box out of sight; playing through the audio library brings it back.
  PaintFrame->move(kSpectrumLeft, PaintFrame->y());

  // A frame the library cannot give stays silent.
  FftFrame frame{};
  audio.ChannelGetData(StreamHandle, frame, BASS_DATA_FFT1024);
  // Silence with fully fallen bars draws the same picture again: no repaint for it.
  if (m_spectrum->Draw(m_spectrumView->Target(), frame, kSpectrumOffset, kSpectrumOffset)) {
    m_spectrumView->Show();
  }

  if (QAnyStringView::equal(lmsgRadyoAdi->text(), QUtf8StringView(m_texts.NoServiceText()))) {
    lmsgRadyoAdi->setText(QString::fromStdString(m_station.StationName));
  }
  // The configured interval, not the time measured: the slow cycle comes every 251st tick.
  SlowTickElapsed += kLevelTickMs;
  if (SlowTickElapsed > kSlowCycleMs) {
    LevelTickSlowCycle();
  }
}

void TfrmMain::LevelTickSlowCycle() {
  m_trayIconData.SetTip(windowTitle().toStdString());
  SlowTickElapsed = 0;
  const std::string song = lmsgCalanSarki->text().toStdString();
  // The address beside the song alternates between the service's and the station's own.
  std::string address;
  if (MessengerAddressToggle) {
    address = m_setup.config.serviceHost;
    MessengerAddressToggle = false;
    MessengerAddress = m_station.StationWeb;
  } else {
    address = m_station.StationWeb;
    MessengerAddressToggle = true;
    MessengerAddress = m_setup.config.serviceHost;
  }
  MSMCalanSarki(m_station.StationName, song, address, true);
}

}  // namespace mv
