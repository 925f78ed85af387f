/*
 * Checks the reading and writing of INI-style text. ProfileSection looks up a key in a named
 * section, ProfileBytesToText turns file bytes into UTF-8 first, and WithProfileValue sets one
 * value in the raw bytes. The writing test reads its result back through the other two, so both
 * sides must agree on where an entry lives.
 */
#include <gtest/gtest.h>

#include "lang/profile.h"

namespace mv {
namespace {

TEST(ProfileSection, WindowsReaderRules) {
  struct Case {
    const char* text;
    const char* key;
    // nullopt means there is no such entry, while an empty string means the entry is there with
    // nothing after the "=". Callers need the difference to decide whether a default applies.
    std::optional<std::string> value;
  } cases[] = {
      {"[LangOptions]\n001=Merhaba\n", "001", "Merhaba"},
      {"[langoptions]\r\nKEY=x\r\n", "key", "x"},                // names ignore case
      {"  [ LangOptions ]  \n  001  =  a b  \n", "001", "a b"},  // blanks around
      {"[LangOptions]\n001=a=b\n", "001", "a=b"},                // the first "=" splits
      {"[LangOptions]\n001=\"quoted\"\n", "001", "quoted"},
      {"[LangOptions]\n001='quoted'\n", "001", "quoted"},
      {"[LangOptions]\n001=\"\"x\"\"\n", "001", "\"x\""},  // one pair only
      {"[LangOptions]\n001=\"open\n", "001", "\"open"},
      {"[LangOptions]\n001=\n", "001", ""},           // present and empty
      {"[LangOptions]\n001\n", "001", std::nullopt},  // no "=": no entry
      {"[LangOptions]\n001=first\n001=second\n", "001", "first"},
      {"[Other]\n001=x\n[LangOptions]\n002=y\n", "001", std::nullopt},
      {"001=x\n[LangOptions]\n", "001", std::nullopt},  // before any section
      {"[LangOptions]\n002=y\n[Other]\n[LangOptions]\n001=x\n", "001", "x"},
      {"[LangOptions]\n\t001\t=\tx\t\n", "001", "x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProfileSection(c.text, "LangOptions").Value(c.key), c.value) << c.text;
  }
}

TEST(ProfileSection, ValuesAreCutTo2047Characters) {
  std::string longValue;
  for (int i = 0; i < 3000; ++i) longValue += "ş";
  std::optional<std::string> value =
      ProfileSection("[LangOptions]\n001=" + longValue + "\n", "LangOptions").Value("001");
  ASSERT_TRUE(value);
  // The limit counts characters, not bytes. Each "ş" takes two bytes, so 2047 of them are 4094
  // bytes out of the 6000 written.
  EXPECT_EQ(*value, longValue.substr(0, 2 * ProfileSection::kMaxValueLength));
}

TEST(ProfileBytes, Utf8WithOrWithoutMarkElseCp1254) {
  EXPECT_EQ(ProfileBytesToText("\xEF\xBB\xBF[LangOptions]"), "[LangOptions]");
  // A lone F0 or FD byte is not valid UTF-8, so the whole text is read as code page 1254.
  EXPECT_EQ(ProfileBytesToText("Ba\xF0lan\xFDyor"), "Bağlanıyor");
  EXPECT_EQ(ProfileBytesToText("Bağlanıyor"), "Bağlanıyor");
}

TEST(ProfileBytes, SettingAValueKeepsEveryOtherByte) {
  // before and after are file bytes, not decoded text. The comment holding FD FE must come back
  // unchanged, so the file cannot pass through a conversion on its way.
  struct Case {
    const char* what;
    std::string before;
    std::string after;
  } cases[] = {
      {"no file yet", "", "[Melodivanta]\nVolume=40\n"},
      {"replaced in place, in any case", "[melodivanta]\n volume = 10 \nAudioDevice=0\n",
       "[melodivanta]\nVolume=40\nAudioDevice=0\n"},
      {"added after the section's last entry, with the file's line ends",
       "; \xFD\xFE\r\n[Melodivanta]\r\nServiceHost=x\r\n\r\n[Other]\r\nB=2",
       "; \xFD\xFE\r\n[Melodivanta]\r\nServiceHost=x\r\nVolume=40\r\n\r\n[Other]\r\nB=2"},
      {"a last line without its end", "[Melodivanta]\nServiceHost=x",
       "[Melodivanta]\nServiceHost=x\nVolume=40\n"},
      {"another section's key is not this one", "[Other]\nVolume=5\n",
       "[Other]\nVolume=5\n[Melodivanta]\nVolume=40\n"},
      {"the first of two sections of the name", "[Melodivanta]\nA=1\n[X]\n[Melodivanta]\nB=2\n",
       "[Melodivanta]\nA=1\nVolume=40\n[X]\n[Melodivanta]\nB=2\n"},
      {"a byte order mark does not hide the first section",
       "\xEF\xBB\xBF[Melodivanta]\nVolume=7\n",
       "\xEF\xBB\xBF[Melodivanta]\nVolume=40\n"},
      {"an entry in the second one is found", "[Melodivanta]\nA=1\n[Melodivanta]\nVolume=2\n",
       "[Melodivanta]\nA=1\n[Melodivanta]\nVolume=40\n"},
  };
  for (const Case& c : cases) {
    std::string after = WithProfileValue(c.before, "Melodivanta", "Volume", "40");
    EXPECT_EQ(after, c.after) << c.what;
    // The new value must also be the one a reader finds. With two sections of the same name, an
    // entry added to the wrong place could be hidden by an earlier one.
    EXPECT_EQ(ProfileSection(ProfileBytesToText(after), "Melodivanta").Value("Volume"), "40")
        << c.what;
  }
}

}  // namespace
}  // namespace mv
