/*
 * Picks the display platform by fixed precedence: the user's own setting, X, Wayland, then none.
 */
#include "app/display_choice.h"

namespace mv {

DisplayUse ChooseDisplay(const DisplaySession& session) {
  if (!session.chosenPlatform.empty()) return DisplayUse::kAsChosen;
  if (session.xReachable) return DisplayUse::kX11;
  if (session.waylandReachable) return DisplayUse::kWayland;
  return DisplayUse::kNone;
}

}  // namespace mv
