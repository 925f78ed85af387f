#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mv {

// The three constants of the running-key scrambler of stored addresses. One set serves every
// reader and writer of station files, the service's included.
struct ScrambleKeys {
  std::uint16_t startKey = 23041;
  std::uint16_t multiplier = 52845;
  std::uint16_t addend = 22719;
};

// Each byte is XORed with the key's high byte; the key then advances with the scrambled byte,
// so UnscrambleText(ScrambleText(t)) is t. Output and input have the same length.
std::string ScrambleText(std::string_view text, const ScrambleKeys& keys);
std::string UnscrambleText(std::string_view text, const ScrambleKeys& keys);

}  // namespace mv
