// What the running player does when a later start hands its argument over.

#include "playback/playlist.h"
#include "playback/radio_player.h"
#include "window/frmmain.h"

namespace mv {

void TfrmMain::TakeLaterStart(const std::string& argument) {
  std::string name;
  std::string address;
  ReadCommandLinePlaylist(argument, name, address);
  if (!address.empty()) {
    CurrentStation station;
    station.StationName = name;
    station.StationUrl = address;
    m_player->Play(station);
  }
  mmAcClick();
}

}  // namespace mv
