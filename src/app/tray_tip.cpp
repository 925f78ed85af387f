#include "app/tray_tip.h"

namespace mv {

TrayTip::TrayTip(RadioPlayer& player, TrayIconData& data,
                 std::function<void(const TrayIconData&)> show)
    : m_data(data),
      m_show(std::move(show)),
      m_receiver(player, [this](PlayerChanges, const PlayerSnapshot& now) {
        const std::string before = m_data.tip;
        m_data.SetTip(TrayTipText(now));
        if (m_data.tip != before) m_show(m_data);
      }) {}

std::string TrayTipText(const PlayerSnapshot& now) {
  std::string title = kApplicationTitle;
  if (!now.title.empty()) {
    title = now.song.empty() ? now.station.StationName : now.station.StationName + " - " + now.song;
  }
  return now.sleepText.empty() ? title : now.sleepText + " - " + title;
}

}  // namespace mv
