// The main window as the desktop's media interface sees it: what plays, and the commands that
// media widgets and media keys send.

#include <QLabel>
#include <QSlider>
#include <cmath>

#include "playback/open_stream_worker.h"
#include "playback/station_player.h"
#include "window/frmmain.h"

namespace mv {

MprisState TfrmMain::PlayerState() const {
  MprisState state;
  state.playing = m_services.audio->ChannelIsActive(StreamHandle) == BASS_ACTIVE_PLAYING ||
                  (m_flashPlayer && m_flashPlayer->IsPlaying());
  state.title = lmsgCalanSarki->text().toStdString();
  state.artist = m_station.StationName;
  state.url = m_openedAddress;
  state.volume = sndBar->value() / 100.0;
  return state;
}

// The commands arrive from the bus as the window's own handlers do: an error they raise is shown
// and the player goes on.
void TfrmMain::RaisePlayer() {
  Guarded([this] { mmAcClick(); });
}

void TfrmMain::QuitPlayer() {
  Guarded([this] { btnKapatClick(); });
}

void TfrmMain::PlayCurrent() {
  Guarded([this] { ChooseCurrentStation(); });
}

void TfrmMain::ChooseCurrentStation() {
  m_nowPlayingText = m_texts.DefaultNowPlayingText();
  lmsgCalanSarki->setText(QString::fromStdString(m_nowPlayingText));
  m_listeningClock.Reset();
  lmsgRadyoAdi->setText(QString::fromStdString(m_station.StationName));
  if (!IsFlashAddress(m_station.StationUrl)) {
    StopFlashMovie();
  }
  m_player->Choose(m_station.StationUrl);
  PlayerChanged();
}

void TfrmMain::StopPlayback() {
  Guarded([this] {
    StopFlashMovie();
    AudioLibrary& audio = *m_services.audio;
    if (audio.ChannelIsActive(StreamHandle) == BASS_ACTIVE_PLAYING) {
      audio.Stop();
    }
  });
  PlayerChanged();
}

void TfrmMain::SetPlayerVolume(double volume) {
  // The bar's change handler sets the library's volume.
  Guarded([&] { sndBar->setValue(static_cast<int>(std::lround(volume * 100))); });
}

void TfrmMain::OpenAddress(const std::string& uri) {
  m_station = CurrentStation{};
  m_station.StationName = uri;
  m_station.StationUrl = uri;
  m_station.StationWeb = m_setup.config.serviceHost;
  MessengerAddress = m_station.StationWeb;
  PlayCurrent();
}

void TfrmMain::SetChangeListener(std::function<void()> listener) {
  m_mprisListener = std::move(listener);
}

void TfrmMain::PlayerChanged() {
  if (m_mprisListener) {
    m_mprisListener();
  }
}

}  // namespace mv
