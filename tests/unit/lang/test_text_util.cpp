/*
 * Fixes the exact results of the small text helpers: repeated replacement, line splitting, XML
 * entity decoding and putting a number into a format. ReplaceAll gets the most care, since its
 * result must equal a search restarted after every replacement; a slow, literal version of that
 * rule serves as the reference.
 */
#include <gtest/gtest.h>

#include "lang/text_util.h"

namespace mv {
namespace {

TEST(ReplaceAll, SearchesAgainFromTheStart) {
  struct Case {
    const char* text;
    const char* pattern;
    const char* replacement;
    const char* result;
  } cases[] = {
      {"a  b     c", "  ", " ", "a b c"},
      {"lang=English", "lang=", "", "English"},
      {"lanlang=g=x", "lang=", "", "x"},  // a removal that forms a new occurrence
      {"Deutsch.lng", ".lng", "", "Deutsch"},
      {"Deutsch.Lng", ".lng", "", "Deutsch.Lng"},
      {"Bir. İki. ", ". ", "\r\n", "Bir\r\nİki\r\n"},
      {"abc", "abc", "abc", "abc"},
      {"", "x", "", ""},
      {"aab", "ab", "b", "b"},
  };
  // In the last case "aab" becomes "ab" and then "b", because each replacement forms a new
  // occurrence with the letter before it.
  for (const Case& c : cases) {
    EXPECT_EQ(ReplaceAll(c.text, c.pattern, c.replacement), c.result) << c.text;
  }
}

// The plain reading of the rule: replace the first occurrence, then search again from the start.
std::string ReplaceFirstUntilNone(std::string text, const std::string& pattern,
                                  const std::string& replacement) {
  // Loops forever if the replacement contains the pattern or the pattern is empty, so the rules
  // compared below must have neither.
  for (std::size_t at; (at = text.find(pattern)) != std::string::npos;) {
    text.replace(at, pattern.size(), replacement);
  }
  return text;
}

TEST(ReplaceAll, SameAsSearchingAgainFromTheStartOnEveryShortText) {
  const std::pair<std::string, std::string> rules[] = {
      {"ab", ""}, {"ab", "b"}, {"ab", "ba"}, {"aba", "b"}, {"aa", "a"}, {"ba", "aab"}, {"b", ""},
  };
  // All texts of a and b up to nine letters: 1023 texts, each under seven rules.
  for (int length = 0; length <= 9; ++length) {
    for (int bits = 0; bits < (1 << length); ++bits) {
      std::string text;
      // Bit i chooses letter i, so bits 1 at length 3 gives "baa".
      for (int i = 0; i < length; ++i) text.push_back((bits >> i) & 1 ? 'b' : 'a');
      for (const auto& [pattern, replacement] : rules) {
        ASSERT_EQ(ReplaceAll(text, pattern, replacement),
                  ReplaceFirstUntilNone(text, pattern, replacement))
            << text << " " << pattern << " -> " << replacement;
      }
    }
  }
}

TEST(ReplaceAll, EndsWhenTheReplacementHoldsThePattern) {
  // Here searching again would never end, so each original occurrence is replaced just once. An
  // empty pattern changes nothing.
  EXPECT_EQ(ReplaceAll("a.b.c", ".", ".."), "a..b..c");
  EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
}

TEST(SplitLines, EveryLineBreakKind) {
  using Lines = std::vector<std::string_view>;
  EXPECT_EQ(SplitLines("a\r\nb\rc\nd"), (Lines{"a", "b", "c", "d"}));
  // A break at the very end does not add an empty line, while two in a row do give one between
  // them.
  EXPECT_EQ(SplitLines("a\n\nb\r\n"), (Lines{"a", "", "b"}));
  EXPECT_EQ(SplitLines(""), Lines{});
}

TEST(DecodeXmlEntities, NamedDecimalAndHexReferencesOnceEachAndNothingElse) {
  struct Case {
    const char* xml;
    const char* text;
  } cases[] = {
      {"http://a/x?y=1&amp;z=2", "http://a/x?y=1&z=2"},
      {"&lt;Radyo&gt; &quot;Bir&quot; &apos;FM&apos;", "<Radyo> \"Bir\" 'FM'"},
      {"Caf&#233; &#x15F;ark&#X131;", "Café şarkı"},
      {"&amp;lt;", "&lt;"},
      {"&#128512;", "\xF0\x9F\x98\x80"},
      {"R&B &nbsp; &#0; &#xD800; &#x110000; &#12a; &amp", "R&B &nbsp; &#0; &#xD800; &#x110000; &#12a; &amp"},
      {"&&amp;;", "&&;"},
  };
  // Decoded text is not decoded again, and a reference to zero, to a surrogate, beyond Unicode's
  // last code point, with a bad digit or without its semicolon stays as written.
  for (const Case& c : cases) EXPECT_EQ(DecodeXmlEntities(c.xml), c.text) << c.xml;
}

TEST(FormatWithInteger, OnlyTheIntegerAndThePercentSign) {
  struct Case {
    const char* format;
    const char* result;
  } cases[] = {
      {"Yükleniyor %d%%", "Yükleniyor 42%"},
      {"Buffering %s %n %d", "Buffering %s %n 42"},
      {"%d%d", "4242"},
      {"100%", "100%"},
      {"", ""},
  };
  // Only %d and %% have a meaning; other percent signs pass through as text.
  for (const Case& c : cases) EXPECT_EQ(FormatWithInteger(c.format, 42), c.result) << c.format;
}

}  // namespace
}  // namespace mv
