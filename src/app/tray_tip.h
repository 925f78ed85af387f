#pragma once

#include <functional>
#include <string>

#include "app/tray_icon_data.h"
#include "playback/radio_player.h"

namespace mv {

// The program's title: the taskbar's name for it and the first tray tip.
inline constexpr char kApplicationTitle[] = "Melodivanta Player";

// The tray tip as a listener of the player: whatever changed it (a title, a station, the sleep
// timer set from any menu or counting down), the tray record's tip follows at once and
// `show` hands the record to the shell, hidden window or not.
class TrayTip {
 public:
  TrayTip(RadioPlayer& player, TrayIconData& data, std::function<void(const TrayIconData&)> show);

 private:
  TrayIconData& m_data;
  std::function<void(const TrayIconData&)> m_show;
  PlayerReceiver m_receiver;
};

// The tip for a snapshot: "Uykuya kalan: 29:59 - Station - Song", without the sleep timer's
// part while it is off, and the program's title before any station.
std::string TrayTipText(const PlayerSnapshot& now);

}  // namespace mv
