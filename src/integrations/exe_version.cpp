/*
 * Turns a dotted version text into its first three numbers, checking every part before giving a
 * result.
 */
#include "integrations/exe_version.h"

#include <array>
#include <charconv>

#include "version.h"

namespace mv {

std::string GetExeVersion() {
  return ExeVersionFromText(MELODIVANTA_VERSION);
}

// "2.7" gives "2.7.0"; "1.2.3.x" gives nothing, as the fourth part is checked too.
std::string ExeVersionFromText(std::string_view dotted) {
  std::array<unsigned, 4> numbers{};
  std::size_t count = 0;
  std::size_t pos = 0;
  while (true) {
    // A fifth part is refused before it could be written past the array.
    if (count == numbers.size()) {
      return {};
    }
    const std::size_t dot = dotted.find('.', pos);
    const std::string_view part =
        dotted.substr(pos, dot == std::string_view::npos ? dot : dot - pos);
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    // from_chars stops at the first non-digit, so the end check refuses "7a".
    if (part.empty() || ec != std::errc() || end != part.data() + part.size() || value > 0xFFFF) {
      return {};
    }
    numbers[count++] = value;
    if (dot == std::string_view::npos) {
      break;
    }
    pos = dot + 1;
  }
  return std::to_string(numbers[0]) + "." + std::to_string(numbers[1]) + "." +
         std::to_string(numbers[2]);
}

}  // namespace mv
