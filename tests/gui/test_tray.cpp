#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTest>

#include "app/settings_record.h"
#include "app/tray_icon_data.h"
#include "base/file_io.h"
#include "gui/window_fixture.h"
#include "window/player_bar.h"
#include "window/settings_page.h"
#include "window/skin_widgets.h"
#include "window/tray_menu.h"

namespace mv::testing {
namespace {

using TrayTest = WindowTest;

TEST_F(TrayTest, MinimiseToTheTrayAndBack) {
  TfrmMain& window = Show();
  ASSERT_EQ(window.Settings().aGorevCubugundaGoster()->currentIndex(), 0);
  window.Pages().PageControl()->setCurrentIndex(2);
  window.btnMinimizeClick();
  EXPECT_TRUE(m_edges.tray.iconShown);
  EXPECT_EQ(m_edges.tray.shownTip, "Melodivanta Player");
  EXPECT_FALSE(window.isVisible());

  // Hiding the window hides its closed lists, which is no choice of the user's.
  EXPECT_FALSE(FileExists(DataFile("melodivanta.dta")));

  m_edges.tray.mouse(kTrayLeftButtonDown);
  EXPECT_FALSE(m_edges.tray.iconShown);
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(window.isMinimized());

  // The second way back is the menu's entry instead of a click on the icon.
  window.btnMinimizeClick();
  window.Tray().mmAc()->trigger();
  EXPECT_FALSE(m_edges.tray.iconShown);
  EXPECT_TRUE(window.isVisible());
}

// "Aç" and "Kapat" keep their places at the top; the player's entries follow in a group of
// their own, after a separator.
TEST_F(TrayTest, TheMenusOwnEntriesKeepTheirPlacesAndTheNewOnesFollowInTheirGroup) {
  TfrmMain& window = Show();
  // As the desktop opens it on a right click of the icon: the texts are read as it opens.
  m_edges.tray.mouse(kTrayRightButtonDown);
  std::vector<std::string> entries;
  for (const QAction* action : window.Tray().actions()) {
    entries.push_back(action->isSeparator() ? "-" : action->text().toStdString());
  }
  window.Tray().close();
  EXPECT_EQ(entries, (std::vector<std::string>{"Aç", "Kapat", "-", "Çal", "Duraklat", "Canlı",
                                               "Önceki İstasyon", "Sonraki İstasyon", "Kaydet",
                                               "Uyku Zamanlayıcısı", "Alarm", "-",
                                               "Favorileri Dışa Aktar",
                                               "Favorileri İçe Aktar"}));
}

// In the tray the window shows nothing, but the listening time counts from the first sound.
TEST_F(TrayTest, TheListeningClockStartsWithTheSoundWhileInTheTray) {
  TfrmMain& window = Show();
  FakeStreamScript script;
  script.handle = 7;
  m_audio.ScriptStream("http://127.0.0.1:1/a", script);
  QTest::mouseClick(window.Bar().btnMinimize(), Qt::LeftButton);
  ASSERT_FALSE(window.isVisible());
  OpenOnPlayer("http://127.0.0.1:1/a");
  m_edges.ticks.Advance(10 * 999);
  m_edges.tray.mouse(kTrayLeftButtonDown);
  ASSERT_TRUE(window.isVisible());
  m_edges.ticks.Advance(5 * 999);
  window.tLevelTimer();
  EXPECT_EQ(window.Bar().lDinlemeSuresi()->text(), QStringLiteral("00:00:15"));
}

// The tip follows every change at once, whichever menu made it and hidden or not: a title, and
// a sleep timer set from the tray's menu while the window is in the tray.
TEST_F(TrayTest, TheTipFollowsEveryChangeAtOnce) {
  TSettingsRecord record;
  record.StationName = "Şanlıurfa Türkü FM";
  record.OpenLastStationIndex = 1;
  WriteSettings(record);
  TfrmMain& window = Show();
  FakeStreamScript script;
  script.handle = 7;
  m_audio.ScriptStream("http://127.0.0.1:1/a", script);
  OpenOnPlayer("http://127.0.0.1:1/a");
  auto title = [&](const std::string& text) {
    m_audio.SetTags(7, BASS_TAG_META, {"StreamTitle='" + text + "';"});
    m_audio.FireSync(7, BASS_SYNC_META);
    QCoreApplication::processEvents();
  };
  title("Erkin Koray - Öyle Bir Geçer");
  QTest::mouseClick(window.Bar().btnMinimize(), Qt::LeftButton);
  ASSERT_FALSE(window.isVisible());
  EXPECT_EQ(m_edges.tray.shownTip, "Şanlıurfa Türkü FM - Erkin Koray - Öyle Bir Geçer");

  m_edges.tray.mouse(kTrayRightButtonDown);
  TrayMenu& menu = window.Tray();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
  QAction* sleep = nullptr;
  for (QAction* action : menu.actions()) {
    if (action->text() == QStringLiteral("Uyku Zamanlayıcısı")) sleep = action;
  }
  ASSERT_NE(sleep, nullptr);
  menu.setActiveAction(sleep);
  QTest::keyClick(&menu, Qt::Key_Right);
  QMenu* choices = sleep->menu();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(choices));
  QAction* half = choices->actions().at(1);
  ASSERT_EQ(half->text(), QStringLiteral("30 dakika"));
  QTest::mouseMove(choices, choices->actionGeometry(half).center());
  QTest::mouseClick(choices, Qt::LeftButton, {}, choices->actionGeometry(half).center());
  EXPECT_EQ(m_edges.tray.shownTip,
            "Uykuya kalan: 30:00 - Şanlıurfa Türkü FM - Erkin Koray - Öyle Bir Geçer");

  title("Barış Manço - Dağlar Dağlar");
  EXPECT_EQ(m_edges.tray.shownTip,
            "Uykuya kalan: 30:00 - Şanlıurfa Türkü FM - Barış Manço - Dağlar Dağlar");
  m_edges.ticks.Advance(1000);
  window.Player().Tick();
  EXPECT_EQ(m_edges.tray.shownTip,
            "Uykuya kalan: 29:59 - Şanlıurfa Türkü FM - Barış Manço - Dağlar Dağlar");
}

TEST_F(TrayTest, OrdinaryMinimise) {
  // Either condition alone is enough to keep the window out of the tray.
  struct Case {
    const char* what;
    int option;
    bool trayAvailable;
  } cases[] = {
      {"the option says no", 1, true},
      {"the desktop has no notification area", 0, false},
  };
  for (const Case& c : cases) {
    m_edges.tray.available = c.trayAvailable;
    TfrmMain& window = Show();
    window.Settings().aGorevCubugundaGoster()->setCurrentIndex(c.option);
    window.btnMinimizeClick();
    EXPECT_FALSE(m_edges.tray.iconShown) << c.what;
    EXPECT_TRUE(window.isMinimized()) << c.what;
    EXPECT_TRUE(window.isVisible()) << c.what;
    m_window.reset();
  }
}

TEST_F(TrayTest, RightClickOpensTheMenu) {
  TfrmMain& window = Show();
  window.btnMinimizeClick();
  // Unlike the left button, the right one leaves the icon in place and the window hidden.
  m_edges.tray.mouse(kTrayRightButtonDown);
  EXPECT_TRUE(window.Tray().isVisible());
  EXPECT_TRUE(m_edges.tray.iconShown);
  window.Tray().hide();
}

}  // namespace
}  // namespace mv::testing
