#pragma once

#include <functional>
#include <string>

#include "app/tray_icon_data.h"
#include "playback/radio_player.h"

namespace mv {

// The program's title: the taskbar's name for it and the first tray tip.
inline constexpr char kApplicationTitle[] = "Melodivanta Player";

// The tray tip as a listener of the player: at every slow cycle the tray record's tip becomes
// the sleep timer's time left, the next alarm and the application title. The record is not sent
// to the shell here: the shell shows the tip the icon was last added with.
class TrayTip {
 public:
  // `alarmLine` gives the next alarm's line ("" when none rings).
  TrayTip(RadioPlayer& player, TrayIconData& data, std::function<std::string()> alarmLine = {});
  // The alarm changed: the tip follows at once.
  void Refresh();

 private:
  RadioPlayer& m_player;
  TrayIconData& m_data;
  std::function<std::string()> m_alarmLine;
  PlayerReceiver m_receiver;
};

// The tip for a snapshot: "Uykuya kalan: 29:59 - Alarm: Pzt 07:00 - Station-Song", without the
// parts that are off, and the program's title before any station.
std::string TrayTipText(const PlayerSnapshot& now, const std::string& alarmLine = {});

}  // namespace mv
