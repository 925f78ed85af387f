/*
 * Follows a language from its name to its texts: finding the .lng file in a list of folders,
 * falling back to English, reading the keys over the built-in Turkish defaults, and listing the
 * names a user can choose. Most tests write small files into a temporary folder of their own and
 * read them back through the library or through the command-line tool. The last one reads the
 * shipped files from the source tree and compares them with the built-in defaults.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "../temp_folder.h"
#include "../tool_run.h"
#include "lang/language_file.h"

namespace mv {
namespace {

using testing::TempFolder;

// Gives each file its own text 001, so the text that comes back tells which file was read.
std::string LangFile(const std::string& text001) {
  return "[LangOptions]\n001=" + text001 + "\n";
}

TEST(ReadLanguageFile, NameRules) {
  TempFolder root;
  std::string dir = root.path() + "/language";
  root.Write("language/Türkçe.lng", LangFile("TR"));
  root.Write("language/English.lng", LangFile("EN"));
  root.Write("language/Deutsch.lng", LangFile("DE"));
  root.Write("language/Polski.LNG", LangFile("PL"));
  root.Write("language/Dansk.Lng", LangFile("DA"));
  // Lies one level above the searched folder, where "../secret" would lead if the name were simply
  // joined to the path.
  root.Write("secret.lng", LangFile("outside"));
  struct Case {
    const char* name;
    const char* languageName;
    const char* text001;
  } cases[] = {
      {"Turkish", "Türkçe", "TR"},
      {"", "Türkçe", "TR"},
      {"turkish", "English", "EN"},  // only the exact name is mapped
      {"Deutsch", "Deutsch", "DE"},
      {"Deutsch.Lng", "English", "EN"},
      // Each found as the list shows it, whatever the letter case of its extension.
      {"Polski", "Polski", "PL"},
      {"Dansk.Lng", "Dansk.Lng", "DA"},
      {"Dansk", "English", "EN"},
      {"Français", "English", "EN"},
      {"../secret", "English", "EN"},  // never leaves the language folder
  };
  for (const Case& c : cases) {
    LoadedLanguage loaded = ReadLanguageFile(c.name, {dir});
    EXPECT_EQ(loaded.languageName, c.languageName) << c.name;
    EXPECT_EQ(loaded.texts.DefaultNowPlayingText(), c.text001) << c.name;
  }
}

TEST(ReadLanguageFile, NoFileAtAllGivesEnglishWithTheBuiltInTexts) {
  TempFolder root;
  // With no English file either, the name still becomes English while the texts stay the built-in
  // Turkish ones. A missing folder is no error.
  LoadedLanguage loaded = ReadLanguageFile("Deutsch", {root.path() + "/missing"});
  EXPECT_EQ(loaded.languageName, "English");
  EXPECT_EQ(loaded.texts, LanguageTexts());
  EXPECT_EQ(loaded.texts.DefaultNowPlayingText(), "Online müzik dinlemenin keyfini yaşayın!..");
  EXPECT_EQ(loaded.texts.BufferingFormat(), "Yükleniyor %d%%");
  // This text has no built-in default, so it is empty until a file gives it.
  EXPECT_EQ(loaded.texts.FirstChoiceText(), "");
}

TEST(ReadLanguageFile, FoldersAreSearchedInOrder) {
  TempFolder root;
  root.Write("program/Deutsch.lng", LangFile("program"));
  root.Write("data/Deutsch.lng", LangFile("data"));
  root.Write("data/Español.lng", LangFile("data only"));
  // The first folder that holds the file wins, but a name missing there is looked for in the next
  // one before any fallback.
  std::vector<std::string> dirs{root.path() + "/program", root.path() + "/data"};
  EXPECT_EQ(ReadLanguageFile("Deutsch", dirs).texts.DefaultNowPlayingText(), "program");
  LoadedLanguage loaded = ReadLanguageFile("Español", dirs);
  EXPECT_EQ(loaded.languageName, "Español");
  EXPECT_EQ(loaded.texts.DefaultNowPlayingText(), "data only");
}

TEST(ReadLanguageTexts, EmptyValueIsNotTheDefault) {
  // A key that is present with nothing after the equals sign counts as given; only keys absent
  // from the file take their default.
  LanguageTexts texts = ReadLanguageTexts("[LangOptions]\n001=\n");
  EXPECT_EQ(texts.DefaultNowPlayingText(), "");
  EXPECT_EQ(texts.ConnectingText(), "Bağlanıyor..");
  EXPECT_EQ(texts.NoServiceText(), "Servis Yok");
  EXPECT_EQ(texts.UpdateText(), "Güncelle");
}

TEST(ReadLanguageTexts, KeysAndTheAboutText) {
  LanguageTexts texts = ReadLanguageTexts(
      "[LangOptions]\n016=no\n022=no\n033=kept\n030=Evet\n031=Hayır\n"
      "036=\"First sentence. Second sentence. \"\n048=Close\n");
  // The quotes are dropped, which lets the value end in a blank, and each full stop followed by a
  // blank becomes a line break. A last full stop without a blank stays, as "One. Two." shows in
  // the tool's test below.
  EXPECT_EQ(texts.AboutDescriptionText(), "First sentence\r\nSecond sentence\r\n");
  // A number that is not a key is ignored even when the file gives it a value, and asking for it
  // yields an empty text.
  EXPECT_EQ(texts.Text("016"), "");
  EXPECT_FALSE(LanguageTexts::IsKey("016"));
  EXPECT_FALSE(LanguageTexts::IsKey("022"));
  EXPECT_EQ(texts.Text("033"), "kept");
  EXPECT_EQ(texts.FirstChoiceText(), "Evet");
  EXPECT_EQ(texts.SecondChoiceText(), "Hayır");
  EXPECT_EQ(texts.Text("048"), "Close");
}

TEST(ReadLanguageTexts, Cp1254File) {
  LanguageTexts texts = ReadLanguageTexts("[LangOptions]\n013=Ba\xF0lan\xFDyor\n");
  EXPECT_EQ(texts.ConnectingText(), "Bağlanıyor");
}

TEST(ListLanguageFiles, NamesAsTheListShowsThem) {
  TempFolder root;
  for (const char* name :
       {"English.lng", "Deutsch.LNG", "Polski.Lng", "Old.lng.bak", "notes.txt"}) {
    root.Write(name, "");
  }
  // A folder is left out although its name ends like a language file.
  std::filesystem::create_directory(root.path() + "/Folder.lng");
  // The function appends: what the list held before stays in front, and a missing folder adds
  // nothing.
  std::vector<std::string> list{"kept"};
  ListLanguageFiles(root.path(), list);
  ListLanguageFiles(root.path() + "/missing", list);
  // Stops the test here on an empty list, where begin() + 1 below would be undefined.
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list.front(), "kept");
  // A folder is read in no fixed order, so the names are sorted, leaving the kept first entry in
  // its place.
  std::sort(list.begin() + 1, list.end());
  // The extension is taken out wherever it stands in the name, so Old.lng.bak is listed as
  // "Old.bak".
  EXPECT_EQ(list,
            (std::vector<std::string>{"kept", "Deutsch", "English", "Old.bak", "Polski.Lng"}));
}

TEST(LangTool, PrintsTheLanguageNameAndEveryText) {
  TempFolder root;
  root.Write("English.lng", "[LangOptions]\n001=Enjoy\n036=One. Two.\n");
  testing::ToolResult result = testing::RunTool("lang Deutsch --dir " + root.path());
  ASSERT_EQ(result.exitCode, 0) << result.out;
  // The ordered type keeps the members as printed; the plain one sorts them by key, and begin()
  // would not show what the tool wrote first.
  auto json = nlohmann::ordered_json::parse(result.out);
  ASSERT_EQ(json.size(), 1 + LanguageTexts::kCount);
  EXPECT_EQ(json.begin().key(), "LanguageName");
  EXPECT_EQ(json["LanguageName"], "English");
  EXPECT_EQ(json["001"], "Enjoy");
  EXPECT_EQ(json["036"], "One\r\nTwo.");
  EXPECT_EQ(json["014"], "Servis Yok");
  EXPECT_EQ(json["048"], "");
  EXPECT_FALSE(json.contains("016"));

  // Saved by an editor as UTF-16 (either byte order), or as UTF-8 with one stray byte.
  const std::u16string text = u"[LangOptions]\r\n001=Dinlemenin keyfi\r\n005=Güncelle\r\n";
  for (bool little : {true, false}) {
    std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
    for (char16_t unit : text) {
      const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
      bytes += little ? std::string{low, high} : std::string{high, low};
    }
    root.Write("Deutsch.lng", bytes);
    result = testing::RunTool("lang Deutsch --dir " + root.path());
    ASSERT_EQ(result.exitCode, 0) << result.out;
    json = nlohmann::ordered_json::parse(result.out);
    EXPECT_EQ(json["LanguageName"], "Deutsch");
    EXPECT_EQ(json["001"], "Dinlemenin keyfi");
    EXPECT_EQ(json["005"], "Güncelle");
  }
  root.Write("Deutsch.lng", "[LangOptions]\n001=Şarkı\n002=Bilgi \x96 1\n005=Güncelle\n");
  json = nlohmann::ordered_json::parse(testing::RunTool("lang Deutsch --dir " + root.path()).out);
  EXPECT_EQ(json["001"], "Şarkı");
  EXPECT_EQ(json["002"], "Bilgi – 1");
  EXPECT_EQ(json["005"], "Güncelle");
}

}  // namespace
}  // namespace mv

namespace mv {
namespace {

// The shipped files give every text the program has a built-in Turkish default for; the Turkish
// file gives that very default.
TEST(ShippedLanguageFiles, HoldEveryTextWithABuiltInDefault) {
  std::vector<std::string> dirs{std::string(MV_SOURCE_DIR) + "/resources/language"};
  LanguageTexts english = ReadLanguageFile("English", dirs).texts;
  LanguageTexts turkish = ReadLanguageFile("Türkçe", dirs).texts;
  for (std::string_view key : LanguageTexts::Keys()) {
    std::string_view builtIn = LanguageTexts::DefaultText(key);
    // Keys without a default are not required of either file.
    if (builtIn.empty()) continue;
    EXPECT_FALSE(english.Text(key).empty()) << key;
    // Changing a built-in default therefore means changing the Turkish file with it.
    EXPECT_EQ(turkish.Text(key), builtIn) << key;
  }
}

}  // namespace
}  // namespace mv
