#pragma once

#include <string>

namespace mv {

// What the start finds of the user's desktop, before any window exists.
struct DisplaySession {
  std::string chosenPlatform;  // $QT_QPA_PLATFORM, empty when unset: the user's choice wins
  bool xReachable = false;     // an X server (X11 or XWayland) answers at $DISPLAY
  bool waylandReachable = false;  // a Wayland compositor answers at $WAYLAND_DISPLAY
};

enum class DisplayUse {
  kAsChosen,  // leave the platform to the user's setting
  kX11,       // the skin's shape, placement and stay-on-top need X: also under XWayland
  kWayland,   // a Wayland session without XWayland
  kNone,      // no desktop at all: the player cannot show its window
};

DisplayUse ChooseDisplay(const DisplaySession& session);

// The one line the player prints when there is no desktop session.
inline constexpr char kNoDesktopText[] =
    "Melodivanta Player bir masaüstü oturumu ister (X11 ya da Wayland); ekran bulunamadı.";

}  // namespace mv
