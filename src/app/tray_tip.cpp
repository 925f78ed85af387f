/*
 * Keeps the tray icon's tip in step with the player: each change, or a Refresh, builds the text
 * anew from a snapshot.
 */
#include "app/tray_tip.h"

namespace mv {

// m_receiver is declared last, so it is made after the members Show uses and destroyed before
// them.
TrayTip::TrayTip(RadioPlayer& player, TrayIconData& data,
                 std::function<void(const TrayIconData&)> show,
                 std::function<std::string()> alarmLine)
    : m_player(player),
      m_data(data),
      m_show(std::move(show)),
      m_alarmLine(std::move(alarmLine)),
      m_receiver(player, [this](PlayerChanges, const PlayerSnapshot& now) { Show(now); }) {}

void TrayTip::Refresh() {
  Show(m_player.Snapshot());
}

void TrayTip::Show(const PlayerSnapshot& now) {
  // The tip is compared after SetTip has cut it, so a change beyond the cut does not bother the
  // shell.
  const std::string before = m_data.tip;
  m_data.SetTip(TrayTipText(now, m_alarmLine ? m_alarmLine() : std::string()));
  if (m_data.tip != before) m_show(m_data);
}

std::string TrayTipText(const PlayerSnapshot& now, const std::string& alarmLine) {
  std::string title = kApplicationTitle;
  if (!now.title.empty()) {
    title = now.song.empty() ? now.station.StationName : now.station.StationName + " - " + now.song;
  }
  // Parts are put in front one by one, so the sleep time, added last, stands first and survives
  // the cut of a long tip.
  if (!alarmLine.empty()) title = alarmLine + " - " + title;
  return now.sleepText.empty() ? title : now.sleepText + " - " + title;
}

}  // namespace mv
