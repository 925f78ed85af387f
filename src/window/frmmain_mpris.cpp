// The main window as the desktop's media interface sees it: what plays, and the commands that
// media widgets and media keys send.

#include <QSlider>
#include <cmath>

#include "window/frmmain.h"

namespace mv {

MprisState TfrmMain::PlayerState() const {
  RadioPlayer& player = *m_player;
  MprisState state;
  state.playing = player.State() == mv::PlayerState::kPlaying;
  state.title = player.SongText();
  state.artist = player.Station().StationName;
  state.url = player.OpenedAddress();
  state.volume = m_bar->sndBar()->value() / 100.0;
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
  Guarded([this] { m_player->Play(m_player->Station()); });
}

void TfrmMain::StopPlayback() {
  Guarded([this] { m_player->Stop(); });
}

void TfrmMain::SetPlayerVolume(double volume) {
  // The bar's change handler sets the library's volume.
  Guarded([&] { m_bar->sndBar()->setValue(static_cast<int>(std::lround(volume * 100))); });
}

void TfrmMain::OpenAddress(const std::string& uri) {
  CurrentStation station;
  station.StationName = uri;
  station.StationUrl = uri;
  station.StationWeb = m_setup.config.serviceHost;
  Guarded([&] { m_player->Play(station); });
}

void TfrmMain::SetChangeListener(std::function<void()> listener) {
  m_mprisListener = std::move(listener);
}

void TfrmMain::PlayerChanged() {
  ShowStopItem();
  if (m_mprisListener) {
    m_mprisListener();
  }
}

}  // namespace mv
