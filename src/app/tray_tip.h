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
// `show` hands the record to the shell, hidden window or not. `alarmLine`, when given, names
// the next alarm ("" when none rings).
class TrayTip {
 public:
  TrayTip(RadioPlayer& player, TrayIconData& data, std::function<void(const TrayIconData&)> show,
          std::function<std::string()> alarmLine = {});
  // The alarm changed: the tip follows at once.
  void Refresh();

 private:
  void Show(const PlayerSnapshot& now);

  RadioPlayer& m_player;
  TrayIconData& m_data;
  std::function<void(const TrayIconData&)> m_show;
  std::function<std::string()> m_alarmLine;
  PlayerReceiver m_receiver;
};

// The tip for a snapshot: "Uykuya kalan: 29:59 - Alarm: Pzt 07:00 - Station - Song", without
// the parts that are off, and the program's title before any station.
std::string TrayTipText(const PlayerSnapshot& now, const std::string& alarmLine = {});

}  // namespace mv
