#pragma once

#include <string>

#include "app/tray_icon_data.h"
#include "playback/radio_player.h"

namespace mv {

// The program's title: the taskbar's name for it and the first tray tip.
inline constexpr char kApplicationTitle[] = "Melodivanta Player";

// The tray tip as a listener of the player: at every slow cycle the tray record's tip becomes
// the sleep timer's time left and the application title. The record is not sent to the shell
// here: the shell shows the tip the icon was last added with.
class TrayTip {
 public:
  TrayTip(RadioPlayer& player, TrayIconData& data);

 private:
  TrayIconData& m_data;
  PlayerReceiver m_receiver;
};

// The tip for a snapshot: "Uykuya kalan: 29:59 - Station-Song", the title alone while the
// sleep timer is off, and the program's title before any station.
std::string TrayTipText(const PlayerSnapshot& now);

}  // namespace mv
