#include "app/tray_tip.h"

namespace mv {

TrayTip::TrayTip(RadioPlayer& player, TrayIconData& data)
    : m_data(data), m_receiver(player, [this](PlayerChanges changes, const PlayerSnapshot& now) {
        if (changes & kRepublish) m_data.SetTip(TrayTipText(now));
      }) {}

std::string TrayTipText(const PlayerSnapshot& now) {
  const std::string title = now.title.empty() ? std::string(kApplicationTitle) : now.title;
  return now.sleepText.empty() ? title : now.sleepText + " - " + title;
}

}  // namespace mv
