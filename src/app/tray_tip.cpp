#include "app/tray_tip.h"

namespace mv {

TrayTip::TrayTip(RadioPlayer& player, TrayIconData& data, std::function<std::string()> alarmLine)
    : m_player(player),
      m_data(data),
      m_alarmLine(std::move(alarmLine)),
      m_receiver(player, [this](PlayerChanges changes, const PlayerSnapshot&) {
        if (changes & kRepublish) Refresh();
      }) {}

void TrayTip::Refresh() {
  m_data.SetTip(TrayTipText(m_player.Snapshot(), m_alarmLine ? m_alarmLine() : std::string()));
}

std::string TrayTipText(const PlayerSnapshot& now, const std::string& alarmLine) {
  std::string tip = now.title.empty() ? std::string(kApplicationTitle) : now.title;
  if (!alarmLine.empty()) tip = alarmLine + " - " + tip;
  return now.sleepText.empty() ? tip : now.sleepText + " - " + tip;
}

}  // namespace mv
