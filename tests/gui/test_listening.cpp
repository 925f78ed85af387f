// The listening extras in the real window: the player bar's right-click menu, the same entries
// in the tray menu, and the history page beside the favourites.

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>

#include "gui/window_fixture.h"
#include "window/player_bar.h"
#include "window/settings_page.h"
#include "window/station_pages.h"
#include "window/tray_menu.h"

namespace mv::testing {
namespace {

using ListeningTest = WindowTest;

std::vector<std::string> Texts(const QMenu& menu) {
  std::vector<std::string> texts;
  for (const QAction* action : menu.actions()) {
    if (!action->isSeparator()) texts.push_back(action->text().toStdString());
  }
  return texts;
}

TEST_F(ListeningTest, ARightClickOnThePlayerBarOffersTheExtras) {
  TfrmMain& window = Show();
  QLabel* station = window.Bar().lmsgRadyoAdi();
  std::vector<std::string> shown;
  bool recordEnabled = true;
  // The menu runs its own loop; it is read and closed from inside it.
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    shown = Texts(*menu);
    recordEnabled = menu->actions().front()->isEnabled();
    menu->close();
  });
  // What a right click (or the menu key) sends the label under the pointer.
  QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5),
                          station->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(station, &click);
  EXPECT_EQ(shown, (std::vector<std::string>{"Kaydet", "Uyku Zamanlayıcısı",
                                             "Favorileri Dışa Aktar", "Favorileri İçe Aktar"}));
  EXPECT_FALSE(recordEnabled) << "nothing plays that could be recorded";

  // The tray's menu opens as the desktop opens it on a right click of the icon.
  window.Tray().popup(QPoint(0, 0));
  std::vector<std::string> tray = Texts(window.Tray());
  window.Tray().close();
  for (const std::string& entry : shown) {
    EXPECT_NE(std::find(tray.begin(), tray.end(), entry), tray.end()) << entry;
  }
}

TEST_F(ListeningTest, TheHistoryPageStandsBesideTheFavourites) {
  TfrmMain& window = Show();
  QTabWidget* pages = window.Pages().PageControl();
  std::vector<std::string> tabs;
  for (int i = 0; i < pages->count(); ++i) tabs.push_back(pages->tabText(i).toStdString());
  EXPECT_EQ(tabs, (std::vector<std::string>{"Radyo Listesi", "Favorilerim", "Geçmiş", "Ayarlar"}));
  EXPECT_EQ(pages->widget(3), &window.Settings());
}

}  // namespace
}  // namespace mv::testing
