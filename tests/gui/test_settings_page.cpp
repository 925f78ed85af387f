#include "app/settings_record.h"
#include "gui/window_fixture.h"
#include "window/skin_widgets.h"

namespace mv::testing {
namespace {

using SettingsPageTest = WindowTest;

TEST_F(SettingsPageTest, ClosingAnOptionListWritesTheRecord) {
  TSettingsRecord record;
  record.StationName = "Radyo Deneme";
  record.LanguageName = "Türkçe";
  WriteSettings(record);
  WriteLanguage("Türkçe.lng", "[LangOptions]\n030=Evet\n031=Hayır\n");
  TfrmMain& window = Show();

  struct Case {
    DropDownList* list;
    std::int32_t TSettingsRecord::*field;
  } cases[] = {
      {window.aAcilistaSonCalanRadyoyuAc, &TSettingsRecord::OpenLastStationIndex},
      {window.aUstteGoster, &TSettingsRecord::StayOnTopIndex},
      {window.aGorevCubugundaGoster, &TSettingsRecord::TaskbarIndex},
  };
  for (const Case& c : cases) {
    CloseUp(c.list, 1);
    TSettingsRecord stored = StoredSettings();
    EXPECT_EQ(stored.*c.field, 1) << c.list->objectName().toStdString();
    EXPECT_EQ(stored.StationName, "Radyo Deneme");
    EXPECT_EQ(stored.LanguageName, "Türkçe");
  }
  // Closing without a change writes too.
  std::remove(DataFile("melodivanta.dta").c_str());
  CloseUp(window.aGorevCubugundaGoster);
  EXPECT_EQ(StoredSettings().TaskbarIndex, 1);
}

TEST_F(SettingsPageTest, StayOnTopFollowsItsList) {
  TSettingsRecord record;
  record.StayOnTopIndex = 1;
  WriteSettings(record);
  TfrmMain& window = Show();
  ASSERT_FALSE(window.StayOnTop());
  CloseUp(window.aUstteGoster, 0);
  EXPECT_TRUE(window.StayOnTop());
  CloseUp(window.aUstteGoster, 1);
  EXPECT_FALSE(window.StayOnTop());
  EXPECT_TRUE(window.isVisible());
}

}  // namespace
}  // namespace mv::testing
