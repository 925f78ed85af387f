// The alarm, levelling and scrobbling in the real window: the settings page's listening rows
// and the alarm's box, driven with the mouse and the keyboard.

#include <sys/stat.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>
#include <ctime>

#include "app/alarm_controller.h"
#include "app/scrobbling.h"
#include "app/settings_record.h"
#include "app/token_file.h"
#include "base/file_io.h"
#include "catalogue/scrambler.h"
#include "catalogue/station_file.h"
#include "fakes/fake_wall_clock.h"
#include "gui/window_fixture.h"
#include "window/alarm_dialog.h"
#include "window/listening_settings.h"
#include "window/settings_page.h"
#include "window/station_pages.h"
#include "window/tray_menu.h"

namespace mv::testing {
namespace {

using RadioExtrasTest = WindowTest;

// Builds a favourites file that holds this one station. The numbers are the widths given for the
// name and code fields, so longer test values do not belong here.
void WriteFavourite(const std::string& file, const std::string& name, const std::string& code,
                    const std::string& url) {
  StationRows favourites(FavouritesShape());
  StationRecord record;
  record.setText(StationField::kRadyoAdi, name, 40);
  record.setText(StationField::kRadyoKodu, code, 30);
  // The address goes in scrambled with default-constructed keys, while the name and the code are
  // written as they are.
  record.setText(StationField::kUrl, ScrambleText(url, ScrambleKeys{}), kAddressWidth);
  favourites.append(record);
  WriteFileAtomically(file, BuildStationFile(favourites));
}

// The alarm's box the window opened, in front and ready for the keyboard.
AlarmDialog* OpenedBox(TfrmMain& window) {
  // The box is looked up among the window's children. A null result means that none was opened or
  // that it never became active, so callers assert on it before they use it.
  auto* box = window.findChild<AlarmDialog*>();
  if (box == nullptr) return nullptr;
  QApplication::setActiveWindow(box);
  if (!QTest::qWaitForWindowActive(box)) return nullptr;
  // A click within a double-click time of the menu's would count as its second.
  QTest::qWait(QApplication::doubleClickInterval() + 50);
  return box;
}

// A click on a tick box's mark, where it takes one.
void ClickBox(QCheckBox* box) {
  // Six pixels from the left edge at half height, because a tick box stretched wider than its text
  // does not toggle when its empty part is clicked.
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// Clicks the tray menu's item `text` as the desktop opens that menu.
void ClickTrayItem(TfrmMain& window, const QString& text) {
  TrayMenu& menu = window.Tray();
  menu.popup(QPoint(0, 0));
  // The item's place is read only after the menu is on screen. A failed assertion leaves just this
  // helper, and the calling test runs on.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
  for (QAction* action : menu.actions()) {
    if (action->text() != text) continue;
    const QPoint at = menu.actionGeometry(action).center();
    QTest::mouseMove(&menu, at);
    QTest::mouseClick(&menu, Qt::LeftButton, {}, at);
    return;
  }
  // Reached only when no item has exactly this text. The menu is closed so that it does not stay
  // open as a popup over the steps that follow.
  menu.close();
  ADD_FAILURE() << "no item " << text.toStdString();
}

// Follows the switch through the library's setting, the ini file and the list's text, first in one
// window and then in a second one started from the saved settings.
TEST_F(RadioExtrasTest, TheLevellingSwitchIsUsedAtOnceAndKeptAcrossAStart) {
  TSettingsRecord record;
  record.LanguageName = "Türkçe";
  WriteSettings(record);
  // These two texts are the list's rows: Evet at index 0 turns levelling on, Hayır at index 1
  // turns it off.
  WriteLanguage("Türkçe.lng", "[LangOptions]\n030=Evet\n031=Hayır\n");
  TfrmMain& window = Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  DropDownList* list = window.ListeningRows().aSesEsitle();
  // Config gives the values set so far in their order, so a single 0 means that the start set it
  // once and to off.
  EXPECT_EQ(m_audio.Config(MV_CONFIG_LEVELLING), std::vector<std::uint32_t>{0}) << "off by default";
  EXPECT_EQ(list->currentText(), QStringLiteral("Hayır"));

  PickWithMouse(list, 0);
  EXPECT_EQ(m_audio.Config(MV_CONFIG_LEVELLING).back(), 1U);
  // Reading the ini right after the pick shows that the choice is saved then, not when the window
  // closes.
  EXPECT_TRUE(LoadConfig(DataFile("melodivanta.ini")).levelling);
  PickWithKeyboard(list, 1);
  EXPECT_EQ(m_audio.Config(MV_CONFIG_LEVELLING).back(), 0U);
  EXPECT_FALSE(LoadConfig(DataFile("melodivanta.ini")).levelling);
  // Left on, since the default off would look the same after a start that read nothing.
  PickWithKeyboard(list, 0);

  // The next start levels from the first station on.
  m_config = LoadConfig(DataFile("melodivanta.ini"));
  FakeAudioLibrary& audio = m_audio;
  // The fake's list goes on across both windows. Counting first separates the one value set by the
  // second start from those of the picks above.
  const std::size_t before = audio.Config(MV_CONFIG_LEVELLING).size();
  TfrmMain& again = Create();
  again.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
  EXPECT_EQ(audio.Config(MV_CONFIG_LEVELLING).size(), before + 1);
  EXPECT_EQ(audio.Config(MV_CONFIG_LEVELLING).back(), 1U);
  EXPECT_EQ(again.ListeningRows().aSesEsitle()->currentText(), QStringLiteral("Evet"));
}

// Types a token, checks where it is kept and what the page tells about it, then empties the field
// and expects the first state again.
TEST_F(RadioExtrasTest, TheTokenIsTypedMaskedKeptPrivateAndItsStatusShown) {
  FakeWallClock clock;
  TfrmMain& window = Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  Scrobbling scrobbling(window.Player(), m_data.path(), "http://127.0.0.1:9", clock,
                        m_wired->thread.Poster());
  scrobbling.Start();
  window.SetScrobbling(&scrobbling);
  ListeningSettings& rows = window.ListeningRows();
  QLineEdit* field = rows.txtListenBrainz();
  EXPECT_EQ(rows.lListenBrainzDurum()->text(), QStringLiteral("ListenBrainz kapalı: anahtar yok"));

  // The field stands on the settings page, which has to be the current one before the mouse and
  // the keys can reach it.
  window.Pages().PageControl()->setCurrentWidget(&window.Settings());
  QTest::mouseClick(field, Qt::LeftButton);
  // The blanks at both ends are typed on purpose: the file must hold the token without them.
  QTest::keyClicks(field, QStringLiteral(" gizli-anahtar-123 "));
  QTest::keyClick(field, Qt::Key_Return);
  const std::string file = ListenBrainzTokenFile(m_data.path());
  EXPECT_EQ(ReadWholeFile(file), "gizli-anahtar-123");
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  // The mask drops the file type and keeps the permission bits. 0600 lets the owner read and write
  // and gives group and others nothing.
  EXPECT_EQ(info.st_mode & 0777, 0600U);
  EXPECT_TRUE(scrobbling.On());
  EXPECT_EQ(field->echoMode(), QLineEdit::Password);
  // displayText() is what the field paints and text() what it holds, so they differ as long as the
  // input is masked.
  EXPECT_NE(field->displayText(), field->text());
  EXPECT_EQ(rows.lListenBrainzDurum()->text(),
            QStringLiteral("ListenBrainz: gönderilenler alındı"));

  // Emptied, the token is gone and nothing is sent.
  QTest::mouseClick(field, Qt::LeftButton);
  // Selects the whole token so that one Delete empties the field. Return then commits the empty
  // text, which removes the file instead of leaving an empty one.
  QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(field, Qt::Key_Delete);
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_FALSE(FileExists(file));
  EXPECT_FALSE(scrobbling.On());
  EXPECT_EQ(rows.lListenBrainzDurum()->text(), QStringLiteral("ListenBrainz kapalı: anahtar yok"));
}

// Sets an alarm through the tray and the box, follows it to the controller, the tray tip and the
// ini, lets a second controller ring from the stored setting, and at last cancels a change with
// Escape.
TEST_F(RadioExtrasTest, TheAlarmBoxTakesClicksAndKeysAndItsChoiceSurvivesARestart) {
  WriteFavourite(DataFile("melodivanta.fvr"), "Sabah FM", "sabah", "http://127.0.0.1:9/sabah");
  TfrmMain& window = Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  AlarmController alarm(
      window.Player(), m_audio, m_edges.ticks, [&window] { return window.FavouriteStations(); },
      m_config.alarm, std::time(nullptr));
  std::string shownTip;
  // The tip asks the controller for the next ring whenever it builds its text, and the first
  // callback catches the record that would go to the shell.
  TrayTip tip(
      window.Player(), window.TrayData(),
      [&shownTip](const TrayIconData& data) { shownTip = data.tip; },
      [&] { return AlarmTipText(alarm.NextRing(std::time(nullptr)), window.Texts()); });
  int changes = 0;
  // Run when the box's choice is taken: the tip is refreshed here, and the count later shows that
  // Escape does not come this way.
  window.SetAlarm(&alarm, [&] {
    ++changes;
    tip.Refresh();
  });

  ClickTrayItem(window, QStringLiteral("Alarm"));
  AlarmDialog* box = OpenedBox(window);
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->chkAlarm()->isChecked()) << "off until set";
  EXPECT_EQ(box->tAlarmSaati()->time(), QTime(7, 0));

  ClickBox(box->chkAlarm());
  // 06:30: the hours one down with the arrow, Tab to the minutes, and 30 typed over them.
  QTimeEdit* time = box->tAlarmSaati();
  // A click near the left edge puts the cursor into the hours, so Down takes 07 to 06 and leaves
  // the minutes alone.
  QTest::mouseClick(time, Qt::LeftButton, {}, QPoint(6, time->height() / 2));
  QTest::keyClick(time, Qt::Key_Down);
  QTest::keyClick(time, Qt::Key_Tab);
  QTest::keyClicks(time, QStringLiteral("30"));
  EXPECT_EQ(time->time(), QTime(6, 30));
  // A chosen set of days: Monday to Friday stay ticked, Saturday joins and Friday goes.
  QComboBox* days = box->aAlarmGunleri();
  days->setFocus();
  // Two steps down reach index 2, the choice under which the single days can be ticked.
  QTest::keyClick(days, Qt::Key_Down);
  QTest::keyClick(days, Qt::Key_Down);
  ASSERT_EQ(days->currentIndex(), 2);
  EXPECT_TRUE(box->chkGun(0)->isEnabled());
  // Days count from Monday as 0, so 5 is Saturday and 4 is Friday.
  ClickBox(box->chkGun(5));
  ClickBox(box->chkGun(4));
  QComboBox* station = box->aAlarmIstasyonu();
  station->setFocus();
  // The only favourite stands one row below the row the box starts on.
  QTest::keyClick(station, Qt::Key_Down);
  EXPECT_EQ(station->currentText(), QStringLiteral("Sabah FM"));
  QTest::keyClick(box, Qt::Key_Return);
  QCoreApplication::processEvents();

  AlarmSetting expected;
  expected.on = true;
  expected.hour = 6;
  expected.minute = 30;
  // Bit 0 is Monday: 1 + 2 + 4 + 8 for Monday to Thursday and 32 for Saturday make 0x2F, with
  // Friday's 16 left out.
  expected.days = 0x2F;  // Monday to Thursday and Saturday
  expected.stationCode = "sabah";
  expected.stationName = "Sabah FM";
  EXPECT_EQ(alarm.Alarm(), expected);
  EXPECT_EQ(changes, 1);
  EXPECT_NE(shownTip.find("Alarm: "), std::string::npos) << shownTip;
  EXPECT_NE(shownTip.find("06:30"), std::string::npos) << shownTip;
  EXPECT_EQ(window.TrayData().tip, shownTip) << "the shell is handed the record";

  // Another start reads it back from the ini, and it rings there at its time.
  const Config stored = LoadConfig(DataFile("melodivanta.ini"));
  EXPECT_EQ(stored.alarm, expected);
  // The ring time is computed from the real clock, and the times handed to the controller are set
  // around it, so the test never waits for 06:30.
  const std::time_t ring = *NextAlarm(stored.alarm, std::time(nullptr));
  AlarmController restarted(
      window.Player(), m_audio, m_edges.ticks, [&window] { return window.FavouriteStations(); },
      stored.alarm, ring - 5);
  // Started five seconds before the ring and ticked one second after it, the controller sees the
  // time pass between the two.
  restarted.Tick(ring + 1);
  EXPECT_TRUE(restarted.Waking());
  EXPECT_EQ(window.Player().Snapshot().station.StationName, "Sabah FM");

  // Escape leaves the alarm as it was.
  ClickTrayItem(window, QStringLiteral("Alarm"));
  box = OpenedBox(window);
  ASSERT_NE(box, nullptr);
  // Unticks the alarm in the box only. After Escape the controller must still have it on and the
  // change count must still be 1.
  ClickBox(box->chkAlarm());
  QTest::keyClick(box, Qt::Key_Escape);
  QCoreApplication::processEvents();
  EXPECT_TRUE(alarm.Alarm().on);
  EXPECT_EQ(changes, 1);
}

}  // namespace
}  // namespace mv::testing
