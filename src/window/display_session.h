#pragma once

#include <optional>
#include <string>

#include "app/display_choice.h"

namespace mv {

// Looks at the environment and the display servers the way the platform plugins would reach
// them: $QT_QPA_PLATFORM, an X connection to $DISPLAY, a connection to the socket that
// $WAYLAND_DISPLAY names.
DisplaySession ProbeDisplaySession();

// The platform plugin the chosen use needs for the application object about to be made ("xcb",
// "wayland"; empty: the user's own QT_QPA_PLATFORM). Nullopt when there is no desktop session:
// the caller prints kNoDesktopText and ends.
std::optional<std::string> ChooseQtPlatform();

}  // namespace mv
