// What the running player does when a later start hands its argument over.

#include <QLabel>

#include "playback/playlist.h"
#include "playback/station_player.h"
#include "window/frmmain.h"

namespace mv {

void TfrmMain::TakeLaterStart(const std::string& argument) {
  std::string name;
  std::string address;
  ReadCommandLinePlaylist(argument, name, address);
  if (!address.empty()) {
    m_station.StationName = name;
    m_station.StationUrl = address;
    m_nowPlayingText = m_texts.DefaultNowPlayingText();
    m_listeningClock.Reset();
    lmsgRadyoAdi->setText(QString::fromStdString(name));
    lmsgCalanSarki->setText(QString::fromStdString(m_nowPlayingText));
    m_player->Choose(address);
  }
  mmAcClick();
}

}  // namespace mv
