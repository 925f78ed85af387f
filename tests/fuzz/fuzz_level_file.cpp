#include <cstdint>
#include <string_view>

#include "playback/level_memory.h"

// The level file's reader; what it read, written, reads again and writes the same text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto entries = mv::ReadLevelText(bytes);
  if (!entries) return 0;
  std::string text = mv::LevelFileText(*entries);
  auto again = mv::ReadLevelText(text);
  if (!again || mv::LevelFileText(*again) != text) __builtin_trap();
  return 0;
}
