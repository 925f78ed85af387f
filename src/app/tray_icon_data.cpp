/*
 * Fills the notify-icon record with its fixed values and a window handle, passing the title
 * through SetTip to limit its length.
 */
#include "app/tray_icon_data.h"

#include "lang/cp1254.h"

namespace mv {

void TrayIconData::Fill(std::uintptr_t windowHandle, const std::string& title) {
  size = 488;
  window = windowHandle;
  id = 1;
  flags = kFlags;
  callbackMessage = kCallbackMessage;
  SetTip(title);
}

void TrayIconData::SetTip(const std::string& title) {
  tip = Utf8Left(title, kTipCharacters);
}

}  // namespace mv
