// The messenger's now-playing line.

#include <QLabel>

#include "window/frmmain.h"
#include "window/settings_page.h"
#include "window/skin_widgets.h"

namespace mv {

void TfrmMain::MSMCalanSarki(const std::string& station, const std::string& song,
                             const std::string& address, bool publish) {
  NowPlayingContext context;
  // Read from the label rather than from the station, so it can also be the no-service text.
  context.stationLine = m_bar->lmsgRadyoAdi()->text().toStdString();
  context.defaultSong = m_texts.DefaultNowPlayingText();
  context.frequency = m_player->Station().StationFrequency;
  context.city = m_player->Station().StationCity;
  context.area = m_player->Station().StationArea;
  // Index 1 is the off choice; any other index, even -1 for no selection, counts as on.
  context.optionOff = m_settings->aMSNSecim()->currentIndex() == 1;
  context.streamPlaying = m_player->StreamPlaying();
  m_messengerLine.Publish({station, song, address, publish}, context);
}

}  // namespace mv
