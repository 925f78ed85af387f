#pragma once

#include <cstdint>
#include <string>

namespace mv {

// The notify-icon record every tray call passes: filled once when the main window is created and
// kept for the life of the program.
struct TrayIconData {
  static constexpr std::size_t kTipCharacters = 127;
  static constexpr std::uint32_t kCallbackMessage = 1025;  // the first user message plus 1
  static constexpr std::uint32_t kFlags = 7;               // callback message, icon and tip valid

  std::uint32_t size = 0;
  std::uintptr_t window = 0;
  std::uint32_t id = 0;
  std::uint32_t flags = 0;
  std::uint32_t callbackMessage = 0;
  std::string tip;  // UTF-8, at most kTipCharacters characters

  // Fills the record for a window, with the application title as the tip.
  void Fill(std::uintptr_t windowHandle, const std::string& title);
  // A longer title keeps its first kTipCharacters characters.
  void SetTip(const std::string& title);
};

// Mouse messages the notification area reports for the icon.
inline constexpr int kTrayLeftButtonDown = 513;
inline constexpr int kTrayRightButtonDown = 516;

}  // namespace mv
