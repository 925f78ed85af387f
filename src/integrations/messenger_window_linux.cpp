/*
 * A messenger window that is never found; sending does nothing.
 */
#include "integrations/messenger_window.h"

namespace mv {

std::uintptr_t NoMessengerWindow::Find(const std::string&) {
  return 0;
}

void NoMessengerWindow::Send(std::uintptr_t, std::uint32_t, const MessengerBuffer&) {}

}  // namespace mv
