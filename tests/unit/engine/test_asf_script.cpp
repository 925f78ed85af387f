/*
 * Checks how a payload of two UTF-16LE texts, a type and a command, becomes one UTF-8 line of the
 * form type=command. Utf16 makes the bytes of one text and the operator below joins them, so a
 * table row can leave out a terminator or add stray bytes. A payload without one whole code unit
 * is expected to give no line.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "playback/engine/asf_script.h"

namespace mv::engine {
namespace {

// UTF-16LE bytes of the code units, a zero unit after each text unless left off.
std::vector<std::uint8_t> Utf16(const std::u16string& text, bool terminated = true) {
  std::vector<std::uint8_t> bytes;
  for (char16_t unit : text) {
    // Low byte first. A character beyond U+FFFF is already two units in the string, so its
    // surrogates are written one after the other.
    bytes.push_back(static_cast<std::uint8_t>(unit & 0xff));
    bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  if (terminated) {
    bytes.insert(bytes.end(), {0, 0});
  }
  return bytes;
}

std::vector<std::uint8_t> operator+(std::vector<std::uint8_t> a,
                                    const std::vector<std::uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(AsfScriptCommand, GivesTypeAndCommandAsOneLine) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> payload;
    std::optional<std::string> line;
  };
  // Half a code unit: it serves as a leftover after a command and as a whole payload.
  const std::vector<std::uint8_t> oddByte{0x41};
  const Case cases[] = {
      {"normal", Utf16(u"TITLE") + Utf16(u"Artist - Song"), "TITLE=Artist - Song"},
      {"command without terminator", Utf16(u"TITLE") + Utf16(u"Song", false), "TITLE=Song"},
      {"type without terminator", Utf16(u"URL", false), "URL="},
      {"odd byte count", Utf16(u"TEXT") + Utf16(u"Hi", false) + oddByte, "TEXT=Hi"},
      {"bytes after the command", Utf16(u"TEXT") + Utf16(u"Hi") + Utf16(u"more"), "TEXT=Hi"},
      {"empty type", Utf16(u"") + Utf16(u"Artist"), "=Artist"},
      {"empty command", Utf16(u"EVENT") + Utf16(u""), "EVENT="},
      {"non-ASCII", Utf16(u"TITLE") + Utf16(u"Şarkı \u00fc \U0001F3B5"),
       "TITLE=\xc5\x9e" "ark\xc4\xb1 \xc3\xbc \xf0\x9f\x8e\xb5"},
      {"lone surrogate", Utf16(u"T") + Utf16(std::u16string(1, u'\xd800')), "T=\xef\xbf\xbd"},
      {"one byte", oddByte, std::nullopt},
      {"empty", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    // The optional keeps "no line" apart from a line with empty parts, such as "URL=".
    EXPECT_EQ(ScriptCommandLine(c.payload.data(), c.payload.size()), c.line) << c.name;
  }
}

}  // namespace
}  // namespace mv::engine
