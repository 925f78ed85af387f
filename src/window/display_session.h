#pragma once

#include "app/display_choice.h"

namespace mv {

// Looks at the environment and the display servers the way the platform plugins would reach
// them: $QT_QPA_PLATFORM, an X connection to $DISPLAY, a connection to the socket that
// $WAYLAND_DISPLAY names.
DisplaySession ProbeDisplaySession();

// Sets the platform the chosen use needs for the application object about to be made. False
// when there is no desktop session: the caller prints kNoDesktopText and ends.
bool PrepareDisplay();

}  // namespace mv
