/*
 * Checks that a choice on the settings page takes effect and reaches the settings file at once.
 * Each test writes a starting record, shows the window, picks with mouse or keyboard or leaves the
 * list with Escape, then compares the control, the window and the record read back from disk.
 */
#include <QTest>

#include "app/settings_record.h"
#include "gui/window_fixture.h"
#include "window/settings_page.h"
#include "window/skin_widgets.h"

namespace mv::testing {
namespace {

using SettingsPageTest = WindowTest;

// The user's pick, with the mouse or the keyboard, is what the option takes and what the file
// keeps; Escape keeps the choice and still writes it.
TEST_F(SettingsPageTest, EachOptionListStoresThePickJustMade) {
  TSettingsRecord record;
  // The two names are there to be kept: storing one option rewrites the record and must not lose
  // the rest of it.
  record.StationName = "Radyo Deneme";
  record.LanguageName = "Türkçe";
  WriteSettings(record);
  WriteLanguage("Türkçe.lng", "[LangOptions]\n030=Evet\n031=Hayır\n");
  TfrmMain& window = Show();

  struct Case {
    DropDownList* list;
    // A pointer to member ties each list to the field it writes, so one loop body can check all
    // four pairs.
    std::int32_t TSettingsRecord::*field;
  } cases[] = {
      {window.Settings().aAcilistaSonCalanRadyoyuAc(), &TSettingsRecord::OpenLastStationIndex},
      {window.Settings().aMSNSecim(), &TSettingsRecord::MessengerIndex},
      {window.Settings().aUstteGoster(), &TSettingsRecord::StayOnTopIndex},
      {window.Settings().aGorevCubugundaGoster(), &TSettingsRecord::TaskbarIndex},
  };
  for (const Case& c : cases) {
    const std::string name = c.list->objectName().toStdString();
    PickWithMouse(c.list, 1);
    TSettingsRecord stored = StoredSettings();
    EXPECT_EQ(stored.*c.field, 1) << name;
    EXPECT_EQ(c.list->currentText(), QStringLiteral("Hayır")) << name;
    EXPECT_EQ(stored.StationName, "Radyo Deneme");
    EXPECT_EQ(stored.LanguageName, "Türkçe");

    PickWithKeyboard(c.list, 0);
    EXPECT_EQ(StoredSettings().*c.field, 0) << name;

    // With the old file gone, the 0 read back after Escape can only come from a new write. Left in
    // place, the file from the keyboard pick would already hold 0 and hide a missing one.
    std::remove(DataFile("melodivanta.dta").c_str());
    LeaveWithEscape(c.list);
    EXPECT_EQ(c.list->currentIndex(), 0) << name;
    EXPECT_EQ(StoredSettings().*c.field, 0) << name;

    // The arrow keys on the closed list choose too.
    c.list->setFocus();
    QTest::keyClick(c.list, Qt::Key_Down);
    EXPECT_EQ(c.list->currentIndex(), 1) << name;
    EXPECT_EQ(StoredSettings().*c.field, 1) << name;
    QTest::keyClick(c.list, Qt::Key_Up);
    EXPECT_EQ(StoredSettings().*c.field, 0) << name;
  }
}

TEST_F(SettingsPageTest, StayOnTopFollowsThePick) {
  TSettingsRecord record;
  // Index 1 means not on top and index 0 on top, the order of the yes and no items.
  record.StayOnTopIndex = 1;
  WriteSettings(record);
  TfrmMain& window = Show();
  ASSERT_FALSE(window.StayOnTop());
  PickWithMouse(window.Settings().aUstteGoster(), 0);
  EXPECT_TRUE(window.StayOnTop());
  PickWithKeyboard(window.Settings().aUstteGoster(), 1);
  EXPECT_FALSE(window.StayOnTop());
  LeaveWithEscape(window.Settings().aUstteGoster());
  EXPECT_FALSE(window.StayOnTop());
  // Qt hides a window when its flags are changed, so after these switches it must have been shown
  // again.
  EXPECT_TRUE(window.isVisible());
}

TEST_F(SettingsPageTest, TheLanguagePickedIsAppliedAndStored) {
  TSettingsRecord record;
  record.LanguageName = "Türkçe";
  WriteSettings(record);
  WriteLanguage("English.lng", "[LangOptions]\n002=About\n");
  WriteLanguage("Türkçe.lng", "[LangOptions]\n002=Hakkında\n");
  TfrmMain& window = Show();
  ASSERT_EQ(window.Bar().lBilgi()->text(), QStringLiteral("Hakkında"));

  PickWithMouse(window.Settings().aDilSecim(), QStringLiteral("English"));
  EXPECT_EQ(window.Bar().lBilgi()->text(), QStringLiteral("About"));
  EXPECT_EQ(StoredSettings().LanguageName, "English");

  // The keyboard helper takes an index, found by text because the order of the language items
  // isn't assumed.
  PickWithKeyboard(window.Settings().aDilSecim(),
                   window.Settings().aDilSecim()->findText(QStringLiteral("Türkçe")));
  EXPECT_EQ(window.Bar().lBilgi()->text(), QStringLiteral("Hakkında"));
  EXPECT_EQ(StoredSettings().LanguageName, "Türkçe");

  // Escape must keep the language picked last, not go back to the one before it.
  LeaveWithEscape(window.Settings().aDilSecim());
  EXPECT_EQ(window.Bar().lBilgi()->text(), QStringLiteral("Hakkında"));
  EXPECT_EQ(StoredSettings().LanguageName, "Türkçe");
}

}  // namespace
}  // namespace mv::testing
