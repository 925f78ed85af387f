#include <cstdint>
#include <string_view>

#include "integrations/song_history.h"

// The history file's reader, and what it read written and read again unchanged.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto entries = mv::ReadHistoryText(bytes);
  if (mv::ReadHistoryText(mv::HistoryFileText(entries)) != entries) __builtin_trap();
  return 0;
}
