/*
 * Writes bytes as pairs of hexadecimal digits and reads them back, and hands out the
 * configuration's scramble keys.
 */
#include "tool/codec.h"

#include "lang/text_util.h"

namespace mv::tool {

ScrambleKeys ScrambleKeysOf(const Config& config) {
  return config.scrambleKeys();
}

std::string ToHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) {
    // Without the cast, a byte above 127 could be negative and index outside the digits. 0xE7
    // gives 14 and 7, so "e7".
    auto b = static_cast<unsigned char>(c);
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 15]);
  }
  return out;
}

std::optional<std::string> FromHex(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string out;
  out.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    int high = HexDigitValue(hex[i]);
    int low = HexDigitValue(hex[i + 1]);
    // One bad digit discards the bytes already decoded.
    if (high < 0 || low < 0) return std::nullopt;
    out.push_back(static_cast<char>(high << 4 | low));
  }
  return out;
}

}  // namespace mv::tool
