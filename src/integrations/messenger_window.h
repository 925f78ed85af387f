#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace mv {

// The window class of the messenger client that shows the now-playing line.
inline constexpr char kMessengerWindowClass[] = "MsnMsgrUIManager";
// The data code of the copy-data message that carries a now-playing text.
inline constexpr std::uint32_t kMessengerDataCode = 1351;

// The data of one copy-data message: a UTF-16 text, little-endian, zero-filled after its end.
using MessengerBuffer = std::array<std::uint8_t, 256>;

// The messenger's window, reached by its window class, and the copy-data message sent to it.
class MessengerWindow {
 public:
  virtual ~MessengerWindow() = default;

  // The first top-level window of `windowClass`, or 0 when there is none.
  virtual std::uintptr_t Find(const std::string& windowClass) = 0;
  // Sends one copy-data message to `window` (`dataCode`, the buffer's 256 bytes) and waits until
  // the window has handled it.
  virtual void Send(std::uintptr_t window, std::uint32_t dataCode, const MessengerBuffer& data) = 0;
};

// No messenger client of that kind runs on this desktop: the look-up never finds a window, so
// nothing is ever sent.
class NoMessengerWindow final : public MessengerWindow {
 public:
  std::uintptr_t Find(const std::string& windowClass) override;
  void Send(std::uintptr_t window, std::uint32_t dataCode, const MessengerBuffer& data) override;
};

}  // namespace mv
