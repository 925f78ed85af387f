/*
 * Splits a payload at its zero units into two texts and joins them with "=".
 */
#include "playback/engine/asf_script.h"

#include "lang/utf8.h"

namespace mv::engine {

std::optional<std::string> ScriptCommandLine(const std::uint8_t* data, std::size_t size) {
  const std::size_t units = size / 2;
  if (units == 0) {
    return std::nullopt;
  }
  std::u16string texts[2];
  std::size_t at = 0;
  // Both rounds share `at`, so without a first terminator the second text stays empty.
  for (std::u16string& text : texts) {
    while (at < units) {
      auto unit = static_cast<char16_t>(data[2 * at] | data[2 * at + 1] << 8);
      ++at;
      if (unit == 0) {
        break;
      }
      text.push_back(unit);
    }
  }
  return Utf16ToUtf8(texts[0]) + "=" + Utf16ToUtf8(texts[1]);
}

}  // namespace mv::engine
