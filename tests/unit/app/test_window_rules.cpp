/*
 * Checks the small decisions behind the window, its captions, the tray icon, the display and the
 * stored settings. Most tests are tables of inputs with the expected result, run in a loop, and no
 * test leaves anything for the next. The settings tests follow a station on its way: into a
 * TSettingsRecord, through the encoded form, which shortens long addresses, back into a
 * CurrentStation, and on to the favourites and catalogue tables that can supply the full addresses
 * again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/caption_rules.h"
#include "app/display_choice.h"
#include "app/settings_rules.h"
#include "app/tray_icon_data.h"
#include "app/window_geometry.h"

namespace mv {
namespace {

TEST(WindowGeometry, StartPlaceByCatalogueFile) {
  struct Case {
    long long catalogueSize;
    WindowPlace place;
  } cases[] = {
      {-1, {455, 198, 413}},               // no catalogue: the design place
      {0, {1280 - 425, 1024 - 455, 413}},  // empty: bottom right, unfolded
      {1, {1280 - 425, 1024 - 164, 122}},  // stations: bottom right, folded
      {5'000'000, {1280 - 425, 1024 - 164, 122}},
  };
  // Both corner places share a lower edge: 1024 - 455 + 413 and 1024 - 164 + 122 are both 982, so
  // folding changes only where the top is. A single byte in the catalogue is enough for the folded
  // form.
  for (const Case& c : cases) {
    EXPECT_EQ(InitialPlace(c.catalogueSize, 1280, 1024), c.place) << c.catalogueSize;
  }
}

TEST(WindowGeometry, ListToggleAndAlpha) {
  EXPECT_EQ(HeightAfterListToggle(kUnfoldedHeight), kFoldedHeight);
  EXPECT_EQ(HeightAfterListToggle(kFoldedHeight), kUnfoldedHeight);
  // A window still at the design height goes to the unfolded height, not to the folded one.
  EXPECT_EQ(HeightAfterListToggle(kDesignHeight), kUnfoldedHeight);
  // Transparency is a percentage taken off 255: 5 leaves 255 * 95 / 100 = 242.25, cut to 242.
  // Values above 100 stop at 0, as 200 would otherwise give -255.
  EXPECT_EQ(AlphaForTransparency(5), 242);
  EXPECT_EQ(AlphaForTransparency(0), 255);
  EXPECT_EQ(AlphaForTransparency(100), 0);
  EXPECT_EQ(AlphaForTransparency(200), 0);
}

TEST(SettingsRules, FileUseBySize) {
  EXPECT_EQ(ClassifySettingsFile(-1), SettingsFileUse::kDefaults);
  EXPECT_EQ(ClassifySettingsFile(0), SettingsFileUse::kDefaults);
  EXPECT_EQ(ClassifySettingsFile(1), SettingsFileUse::kDefaults);
  // The limit is 280 bytes: one byte less gives the defaults, and a longer file is still read.
  EXPECT_EQ(ClassifySettingsFile(279), SettingsFileUse::kDefaults);
  EXPECT_EQ(ClassifySettingsFile(280), SettingsFileUse::kRead);
  EXPECT_EQ(ClassifySettingsFile(281), SettingsFileUse::kRead);
}

TEST(SettingsRules, NegativeIndexesReadAsYes) {
  TSettingsRecord record;
  record.OpenLastStationIndex = -1;
  record.MessengerIndex = 1;
  record.StayOnTopIndex = -7;
  record.TaskbarIndex = 0;
  // Both -1 and -7 become 0, while 0 and 1 pass unchanged.
  EXPECT_EQ(StoredOptionIndexes(record), (OptionIndexes{0, 1, 0, 0}));
}

TEST(SettingsRules, RecordTakesTheLanguageBoxTextFirst) {
  CurrentStation station{"Radyo", "abc123", "web", "http://s", "99.5", "Ankara", "Ulusal", ""};
  TSettingsRecord fromBox = BuildSettingsRecord(station, "English", "Türkçe", {0, 1, -1, 1});
  EXPECT_EQ(fromBox.LanguageName, "English");
  EXPECT_EQ(fromBox.StationCode, "abc123");
  EXPECT_EQ(fromBox.StationArea, "Ulusal");
  EXPECT_EQ(fromBox.MessengerIndex, 1);
  // Building the record keeps -1 as it is; turning negatives into 0 is left to StoredOptionIndexes
  // when the record is read.
  EXPECT_EQ(fromBox.StayOnTopIndex, -1);
  EXPECT_EQ(BuildSettingsRecord(station, "", "Türkçe", {}).LanguageName, "Türkçe");

  CurrentStation back;
  // No encoding lies between, so the station must come back equal, with nothing shortened.
  CopyStation(fromBox, back);
  EXPECT_EQ(back, station);
}

// A table with one row per station: code, plain stream address, plain web address.
std::unique_ptr<StationTable> TableOf(
    std::unique_ptr<StationTable> table,
    const std::vector<std::tuple<std::string, std::string, std::string>>& stations) {
  // The rows take the shape of the table they are meant for, so one helper fills favourites and
  // catalogue alike.
  StationRows rows(table->shape());
  for (const auto& [code, url, web] : stations) {
    StationRecord record;
    record.setText(StationField::kRadyoKodu, code, 30);
    // The tables hold addresses scrambled. The keys here must equal those given to
    // RestoreWholeAddresses below, or the addresses would not compare.
    record.setText(StationField::kUrl, ScrambleText(url, ScrambleKeys{}), kAddressWidth);
    record.setText(StationField::kWeb, ScrambleText(web, ScrambleKeys{}), kAddressWidth);
    rows.append(record);
  }
  table->replaceRows(std::move(rows));
  return table;
}

TEST(SettingsRules, TheLastStationComesBackWhole) {
  const std::string url = "http://yayin.radyo.example:8000/canli/yayin/akis/yuksek-kalite.mp3";
  const std::string web = "http://www.radyo.example/programlar/bugun/ve/yarin/sayfa.html";
  const std::string other = "http://baska.example/akis";
  // A row counts when its code matches and its address begins with the saved, shortened one, so
  // url + "?f" still fits. Both addresses then come from that row, even an empty web address.
  // Otherwise the station keeps its shortened ones.
  struct Case {
    const char* what;
    std::string code;
    std::vector<std::tuple<std::string, std::string, std::string>> favourites;
    std::vector<std::tuple<std::string, std::string, std::string>> catalogue;
    std::string url;
    std::string web;
  } cases[] = {
      {"a favourite with the code",
       "kral",
       {{"best", other, ""}, {"kral", url, web}},
       {},
       url,
       web},
      {"else a catalogue row", "kral", {}, {{"kral", url, web}}, url, web},
      {"the favourite first",
       "kral",
       {{"kral", url + "?f", ""}},
       {{"kral", url + "?c", web}},
       url + "?f",
       ""},
      {"the code with another address",
       "kral",
       {{"kral", other, web}},
       {},
       url.substr(0, 60),
       web.substr(0, 50)},
      {"no code is no station", "", {{"", url, web}}, {}, url.substr(0, 60), web.substr(0, 50)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TSettingsRecord saved;
    saved.StationCode = c.code;
    saved.StationUrl = url;
    saved.StationWeb = web;
    CurrentStation station;
    // Encoding and decoding does the shortening: the 66-character stream address keeps 60 and
    // loses "te.mp3", and the 61-character web address keeps 50 and loses "/sayfa.html".
    CopyStation(*DecodeSettingsRecord(EncodeSettingsRecord(saved)), station);
    ASSERT_EQ(station.StationUrl, url.substr(0, 60));
    auto favourites = TableOf(MakeFavouritesTable(), c.favourites);
    auto catalogue = TableOf(MakeCatalogueTable(), c.catalogue);
    RestoreWholeAddresses(station, *favourites, *catalogue, ScrambleKeys{});
    EXPECT_EQ(station.StationUrl, c.url);
    EXPECT_EQ(station.StationWeb, c.web);
  }
}

TEST(CaptionRules, UpdateButtonAndStationCount) {
  EXPECT_EQ(UpdateButtonCaption("Güncelle"), "       Güncelle");
  EXPECT_EQ(StationCountCaption("Radyo Sayısı :", 1200), "Radyo Sayısı :1200 ");
  EXPECT_EQ(StationCountCaption("Radyo Sayısı :", 1), "Radyo Sayısı :1 ");
  EXPECT_EQ(StationCountCaption("Radyo Sayısı :", 0), "Radyo Sayısı :0 ");
}

TEST(CaptionRules, UpdateProgress) {
  struct Case {
    // A total of 0 means the size is unknown, so the amount received is shown: one byte already
    // reads 1 KB, and a KB is 1000 bytes. With a total it is a percentage, held at 100 when more
    // arrives than announced.
    long long received, total;
    const char* text;
  };
  const Case cases[] = {
      {0, 0, "Güncelleniyor"},
      {1, 0, "Güncelleniyor 1 KB"},
      {840'000, 0, "Güncelleniyor 840 KB"},
      {1'250'000, 0, "Güncelleniyor 1.2 MB"},
      {45, 100, "Güncelleniyor 45%"},
      {200, 100, "Güncelleniyor 100%"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UpdateProgressText("Güncelleniyor", c.received, c.total), c.text);
  }
}

TEST(TrayIconData, RecordAndTipLimit) {
  TrayIconData data;
  data.Fill(42, "Melodivanta Player");
  EXPECT_EQ(data.size, 488u);
  EXPECT_EQ(data.window, 42u);
  EXPECT_EQ(data.id, 1u);
  EXPECT_EQ(data.flags, 7u);
  EXPECT_EQ(data.callbackMessage, 1025u);
  EXPECT_EQ(data.tip, "Melodivanta Player");

  std::string title;
  for (int i = 0; i < 130; ++i) title += "ş";  // two bytes each: the limit counts characters
  // The 130 letters take 260 bytes; 127 of them take 254. A cut at 127 bytes would split a letter
  // in half.
  data.SetTip(title);
  EXPECT_EQ(data.tip, title.substr(0, 127 * 2));
  // Exactly 127 characters fit, so nothing is cut at the limit itself.
  data.SetTip(std::string(127, 'a'));
  EXPECT_EQ(data.tip, std::string(127, 'a'));
}

// The user's setting wins; else X (also XWayland) before native Wayland; else none.
TEST(DisplayChoice, XWhenItAnswersWaylandOnlyWithoutIt) {
  struct Case {
    DisplaySession session;
    DisplayUse use;
  } cases[] = {
      {{"offscreen", false, false}, DisplayUse::kAsChosen},
      {{"wayland", true, true}, DisplayUse::kAsChosen},
      {{"", true, false}, DisplayUse::kX11},
      {{"", true, true}, DisplayUse::kX11},
      {{"", false, true}, DisplayUse::kWayland},
      {{"", false, false}, DisplayUse::kNone},
  };
  // A chosen platform is taken without regard to what answers: offscreen passes with neither
  // display reachable.
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseDisplay(c.session), c.use)
        << c.session.chosenPlatform << " " << c.session.xReachable << c.session.waylandReachable;
  }
}

}  // namespace
}  // namespace mv
