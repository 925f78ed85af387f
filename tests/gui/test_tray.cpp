#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTabWidget>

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
                                               "Kaydet", "Uyku Zamanlayıcısı", "-",
                                               "Favorileri Dışa Aktar", "Favorileri İçe Aktar"}));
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

TEST_F(TrayTest, OrdinaryMinimise) {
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
  m_edges.tray.mouse(kTrayRightButtonDown);
  EXPECT_TRUE(window.Tray().isVisible());
  EXPECT_TRUE(m_edges.tray.iconShown);
  window.Tray().hide();
}

}  // namespace
}  // namespace mv::testing
