#include <gtest/gtest.h>

#include "lang/profile.h"

namespace mv {
namespace {

TEST(ProfileSection, WindowsReaderRules) {
  struct Case {
    const char* text;
    const char* key;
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
  EXPECT_EQ(*value, longValue.substr(0, 2 * ProfileSection::kMaxValueLength));
}

TEST(ProfileBytes, Utf8WithOrWithoutMarkElseCp1254) {
  EXPECT_EQ(ProfileBytesToText("\xEF\xBB\xBF[LangOptions]"), "[LangOptions]");
  EXPECT_EQ(ProfileBytesToText("Ba\xF0lan\xFDyor"), "Bağlanıyor");
  EXPECT_EQ(ProfileBytesToText("Bağlanıyor"), "Bağlanıyor");
}

}  // namespace
}  // namespace mv
