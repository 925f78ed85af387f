#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "integrations/messenger_window.h"

namespace mv {

// Messenger windows for tests: a number of windows of the messenger's class, each message sent
// to them kept in order, and a look-up that can be made to fail.
class FakeMessengerWindow final : public MessengerWindow {
 public:
  struct Sent {
    std::uintptr_t window;
    std::uint32_t dataCode;
    MessengerBuffer data;
  };

  std::uintptr_t Find(const std::string& windowClass) override {
    if (failFind) {
      throw std::runtime_error("window look-up failed");
    }
    ++finds;
    return windowClass == kMessengerWindowClass && windows > 0 ? kFirstWindow : 0;
  }
  void Send(std::uintptr_t window, std::uint32_t dataCode, const MessengerBuffer& data) override {
    sent.push_back({window, dataCode, data});
  }

  static constexpr std::uintptr_t kFirstWindow = 0x1001;
  int windows = 1;  // windows of the messenger's class on the desktop
  bool failFind = false;
  int finds = 0;
  std::vector<Sent> sent;
};

}  // namespace mv
