/*
 * XORs text with a 16-bit running key; both directions share one loop and differ only in which
 * byte feeds the key.
 */
#include "catalogue/scrambler.h"

namespace mv {
namespace {

enum class Direction { kScramble, kUnscramble };

std::string Run(std::string_view text, const ScrambleKeys& keys, Direction direction) {
  std::string out(text.size(), '\0');
  std::uint16_t key = keys.startKey;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto in = static_cast<std::uint8_t>(text[i]);
    // With the default start key 23041 (0x5A01), 'h' (0x68) becomes 0x68 ^ 0x5A = 0x32.
    auto result = static_cast<std::uint8_t>(in ^ (key >> 8));
    out[i] = static_cast<char>(result);
    // Both directions must advance the key with the scrambled byte, or their keys part after the
    // first one.
    std::uint8_t scrambled = direction == Direction::kScramble ? result : in;
    // Unsigned 32-bit arithmetic: the product overflows int, and only the low 16 bits count.
    std::uint32_t next = (std::uint32_t{key} + scrambled) * keys.multiplier + keys.addend;
    key = static_cast<std::uint16_t>(next);
  }
  return out;
}

}  // namespace

std::string ScrambleText(std::string_view text, const ScrambleKeys& keys) {
  return Run(text, keys, Direction::kScramble);
}

std::string UnscrambleText(std::string_view text, const ScrambleKeys& keys) {
  return Run(text, keys, Direction::kUnscramble);
}

}  // namespace mv
