#pragma once

#include <exception>
#include <string>

namespace mv {

// Runs a window's handler; an exception that escapes it goes to `show`, the default error
// display, and the program goes on.
template <typename Handler, typename Show>
void RunGuarded(Handler&& handler, Show&& show) {
  try {
    handler();
  } catch (const std::exception& error) {
    show(std::string(error.what()));
  }
}

}  // namespace mv
