/*
 * Pins the scrambler to one fixed byte string under the default keys, then checks that
 * unscrambling restores the input for four key sets at lengths from 1 to 600, so a change to the
 * algorithm shows even when both directions change together.
 */
#include <gtest/gtest.h>

#include <string>

#include "catalogue/scrambler.h"

namespace mv {
namespace {

TEST(Scrambler, KnownOutputUnderTheDefaultKeys) {
  const ScrambleKeys keys;
  EXPECT_EQ(ScrambleText("", keys), "");
  EXPECT_EQ(UnscrambleText("", keys), "");
  // First byte: 'h' XOR 0x5A, the start key's high byte.
  EXPECT_EQ(ScrambleText("http://a.b", keys), "\x32\xbe\xc1\x64\x3d\x1c\x1a\x83\x55\x32");
  EXPECT_EQ(UnscrambleText("\x32\xbe\xc1\x64\x3d\x1c\x1a\x83\x55\x32", keys), "http://a.b");
}

TEST(Scrambler, UnscrambleUndoesScrambleForAnyLengthAndKeys) {
  const ScrambleKeys keySets[] = {{}, {0, 0, 0}, {65535, 65535, 65535}, {1, 2, 3}};
  std::string text;
  // Since 7 shares no factor with 256, i * 7 + 3 reaches all 256 byte values within the first 256
  // characters, zero included.
  for (int i = 0; i < 600; ++i) text.push_back(static_cast<char>(i * 7 + 3));
  for (const ScrambleKeys& keys : keySets) {
    for (std::size_t length : {1u, 2u, 255u, 256u, 600u}) {
      std::string plain = text.substr(0, length);
      std::string scrambled = ScrambleText(plain, keys);
      EXPECT_EQ(scrambled.size(), length);
      EXPECT_EQ(UnscrambleText(scrambled, keys), plain);
    }
  }
  EXPECT_NE(ScrambleText("http://a.b", {}), ScrambleText("http://a.b", {1, 2, 3}));
}

}  // namespace
}  // namespace mv
