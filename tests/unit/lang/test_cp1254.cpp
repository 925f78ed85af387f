/*
 * Pins down how text of other encodings becomes UTF-8 and goes back: code page 1254, UTF-16, and
 * outside text whose encoding has to be judged from its bytes. Bytes stand beside the expected
 * text in most cases, so the source must be compiled as UTF-8. The tests share no state.
 */
#include <gtest/gtest.h>

#include "lang/cp1254.h"
#include "lang/utf8.h"

namespace mv {
namespace {

TEST(Cp1254, EveryByteSurvivesARoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  std::string utf8 = Cp1254ToUtf8(all);
  EXPECT_TRUE(IsValidUtf8(utf8));
  EXPECT_EQ(Utf8ToCp1254(utf8), all);
  // One character per byte, and the equality above needs them all distinct, bytes without a letter
  // of their own included.
  EXPECT_EQ(Utf8Length(utf8), 256u);
}

TEST(Cp1254, TurkishLettersAndPunctuation) {
  struct Case {
    const char* bytes;
    const char* utf8;
  } cases[] = {
      {"\xD0\xDD\xDE\xF0\xFD\xFE", "ĞİŞğış"},
      {"\xC7\xE7\xD6\xF6\xDC\xFC", "ÇçÖöÜü"},
      {"\x80\x93\x94\x96", "€“”–"},
      {"Radyo", "Radyo"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp1254ToUtf8(c.bytes), c.utf8);
    EXPECT_EQ(Utf8ToCp1254(c.utf8), c.bytes);
  }
}

TEST(Cp1254, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  // The literal is split because a hex escape takes in every hex digit after it, and b is one. The
  // three bytes of one character give a single question mark.
  EXPECT_EQ(Utf8ToCp1254("a\xE2\x82\xBD"
                         "b"),
            "a?b");  // ₽
  EXPECT_EQ(Utf8ToCp1254("a\xFF"
                         "b"),
            "a?b");  // malformed UTF-8
}

TEST(OutsideText, Utf8WhenValidElseCp1254) {
  EXPECT_EQ(OutsideTextToUtf8("Şarkı"), "Şarkı");
  // The first byte opens a two-byte UTF-8 sequence, but the letter after it cannot continue one,
  // so the whole text is read as code page 1254.
  EXPECT_EQ(OutsideTextToUtf8("\xDE"
                              "ark\xFD"),
            "Şarkı");
}

// UTF-16 by its byte order mark, either order; UTF-8 by its own (a bad byte is one U+FFFD);
// without a mark each line is judged alone.
TEST(TextFile, Utf16AndUtf8ByTheirMarksElseLineByLine) {
  auto utf16 = [](std::u16string_view text, bool little) {
    std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
    for (char16_t unit : text) {
      char low = static_cast<char>(unit & 0xFF);
      char high = static_cast<char>(unit >> 8);
      // The braces build a string of exactly two chars, so the zero high byte of an ASCII letter
      // is kept.
      bytes += little ? std::string{low, high} : std::string{high, low};
    }
    return bytes;
  };
  struct Case {
    const char* what;
    std::string bytes;
    std::string text;
  } cases[] = {
      {"UTF-16LE", utf16(u"[LangOptions]\r\n001=Şarkı 😀\r\n", true), "[LangOptions]\r\n001=Şarkı 😀\r\n"},
      {"UTF-16BE", utf16(u"File1=http://a/\nTitle1=Gül", false), "File1=http://a/\nTitle1=Gül"},
      {"UTF-16 odd end", utf16(u"ab", true) + "c", "ab"},
      {"UTF-8 mark, a bad byte", "\xEF\xBB\xBFGül\xFD\nŞen", "Gül\xEF\xBF\xBD\nŞen"},
      {"UTF-8 lines and one of 1254", "001=Şarkı\n002=G\xFCl\r\n003=Ağaç", "001=Şarkı\n002=Gül\r\n003=Ağaç"},
      {"all 1254", "\xDE" "ark\xFD", "Şarkı"},
      {"plain", "abc", "abc"},
  };
  for (const Case& c : cases) EXPECT_EQ(TextFileToUtf8(c.bytes), c.text) << c.what;
}

TEST(Utf8, LeftCountsCharacters) {
  EXPECT_EQ(Utf8Left("ğüşiöç", 3), "ğüş");
  EXPECT_EQ(Utf8Left("ab", 5), "ab");
}

TEST(Utf16, RoundTripWithSurrogates) {
  std::string text = "Türkçe \xF0\x9F\x8E\xB5";  // a music note outside the BMP
  std::u16string wide = Utf8ToUtf16(text);
  // Seven units for the word and its blank, two for the surrogate pair.
  EXPECT_EQ(wide.size(), 9u);
  EXPECT_EQ(Utf16ToUtf8(wide), text);
}

}  // namespace
}  // namespace mv
