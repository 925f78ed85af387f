// The messenger's now-playing line and the option that switches it.

#include <QLabel>

#include "window/frmmain.h"
#include "window/skin_widgets.h"

namespace mv {

void TfrmMain::MSMCalanSarki(const std::string& station, const std::string& song,
                             const std::string& address, bool publish) {
  NowPlayingContext context;
  context.stationLine = lmsgRadyoAdi->text().toStdString();
  context.defaultSong = m_texts.DefaultNowPlayingText();
  context.frequency = m_player->Station().StationFrequency;
  context.city = m_player->Station().StationCity;
  context.area = m_player->Station().StationArea;
  context.optionOff = aMSNSecim->currentIndex() == 1;
  context.streamPlaying = m_player->StreamPlaying();
  m_messengerLine.Publish({station, song, address, publish}, context);
}

void TfrmMain::aMSNSecimPropertiesCloseUp() {
  m_optionTags[kMessenger] = aMSNSecim->currentIndex();
  if (m_optionTags[kMessenger] == 1) {
    MSMCalanSarki("", "", "", false);
  } else {
    m_messengerLine.ClearStopMarker();
  }
  iniYaz();
}

}  // namespace mv
