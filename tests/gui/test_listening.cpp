// The listening extras in the real window: the player bar's right-click menu, the same entries
// in the tray menu, and the history page beside the favourites.

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "gui/window_fixture.h"
#include "visual/level_tick.h"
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
  bool pauseEnabled = true;
  // The menu runs its own loop; it is read and closed from inside it.
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    shown = Texts(*menu);
    pauseEnabled = menu->actions().at(1)->isEnabled();
    menu->close();
  });
  // What the menu key sends the control that has the focus.
  QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(5, 5),
                        station->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(station, &key);
  QCoreApplication::processEvents();
  EXPECT_EQ(shown, (std::vector<std::string>{"Çal", "Duraklat", "Canlı", "Önceki İstasyon",
                                             "Sonraki İstasyon", "Kaydet", "Uyku Zamanlayıcısı",
                                             "Alarm", "Favorileri Dışa Aktar", "Favorileri İçe Aktar"}));
  EXPECT_FALSE(pauseEnabled) << "nothing plays that could be paused";

  // The tray's menu opens as the desktop opens it on a right click of the icon.
  window.Tray().popup(QPoint(0, 0));
  std::vector<std::string> tray = Texts(window.Tray());
  window.Tray().close();
  for (const std::string& entry : shown) {
    EXPECT_NE(std::find(tray.begin(), tray.end(), entry), tray.end()) << entry;
  }
}

// Right-clicks the station line and clicks `item` of the menu that opens, with the mouse.
void PickFromPlayerBar(TfrmMain& window, const QString& item) {
  QLabel* station = window.Bar().lmsgRadyoAdi();
  bool clicked = false;
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    for (QAction* action : menu->actions()) {
      if (action->text() != item) continue;
      ASSERT_TRUE(action->isEnabled()) << item.toStdString();
      const QPoint at = menu->actionGeometry(action).center();
      QTest::mouseMove(menu, at);
      QTest::mouseClick(menu, Qt::LeftButton, {}, at);
      clicked = true;
      return;
    }
    menu->close();
  });
  // Through the window, as the display server sends it: the button coming up without a move
  // opens the menu.
  QTest::mouseClick(window.windowHandle(), Qt::RightButton, {},
                    station->mapTo(&window, QPoint(5, 5)));
  QCoreApplication::processEvents();
  EXPECT_TRUE(clicked) << "no item " << item.toStdString();
}

// The right button drags the window as the left one does; only a right click that does not
// move opens the menu.
TEST_F(ListeningTest, ARightPressThatMovesDragsAndOpensNoMenu) {
  TfrmMain& window = Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  int drags = 0;
  QObject::connect(&window, &TfrmMain::dragStarted, [&] { ++drags; });
  const QPoint from = window.Bar().lmsgRadyoAdi()->mapTo(&window, QPoint(5, 5));
  QTest::mousePress(window.windowHandle(), Qt::RightButton, {}, from);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the press alone opens nothing";
  QTest::mouseMove(window.windowHandle(), from + QPoint(30, 10));
  QTest::mouseRelease(window.windowHandle(), Qt::RightButton, {}, from + QPoint(30, 10));
  QCoreApplication::processEvents();
  EXPECT_EQ(drags, 1);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(ListeningTest, PausingFromThePlayerBarShowsHowFarBehindLiveAndLiveEndsIt) {
  TfrmMain& window = Show();
  FakeStreamScript script;
  script.handle = 7;
  script.bitRate = 128;
  m_audio.ScriptStream("http://127.0.0.1:1/a", script);
  OpenOnPlayer("http://127.0.0.1:1/a");

  PickFromPlayerBar(window, QStringLiteral("Duraklat"));
  EXPECT_EQ(m_audio.ChannelIsActive(7), BASS_ACTIVE_PAUSED);
  // 133 s of a 128 kbit/s stream came meanwhile.
  m_audio.SetBehindLive(7, 133 * 16000);
  window.Player().Tick();
  EXPECT_EQ(window.Bar().lKbps()->text(), QStringLiteral("−02:13"));
  // The watchdog takes a paused station for no missing one.
  const QString stationLine = window.Bar().lmsgRadyoAdi()->text();
  window.TimerKontrolTimer();
  EXPECT_EQ(window.Bar().lmsgRadyoAdi()->text(), stationLine);

  // The play entry plays on from the pause, still behind live.
  PickFromPlayerBar(window, QStringLiteral("Çal"));
  EXPECT_EQ(m_audio.ChannelIsActive(7), BASS_ACTIVE_PLAYING);
  window.Player().Tick();
  EXPECT_EQ(window.Bar().lKbps()->text(), QStringLiteral("−02:13"));

  PickFromPlayerBar(window, QStringLiteral("Canlı"));
  EXPECT_EQ(window.Bar().lKbps()->text(), QString());
  const auto calls = m_audio.Calls();
  EXPECT_NE(std::find(calls.begin(), calls.end(),
                      "ChannelSetPosition 7 0 " + std::to_string(MV_POS_LIVE)),
            calls.end());
  EXPECT_TRUE(m_edges.messages.shown.empty());
}

// "Durdur" beside "Duraklat" stops, and the same entry, now "Çal", plays the station again.
TEST_F(ListeningTest, TheBarsMenuStopsAndPlaysAgain) {
  TfrmMain& window = Show();
  FakeStreamScript script;
  script.handle = 7;
  m_audio.ScriptStream("http://127.0.0.1:1/a", script);
  OpenOnPlayer("http://127.0.0.1:1/a");
  PickFromPlayerBar(window, QStringLiteral("Durdur"));
  EXPECT_EQ(window.Player().Snapshot().state, PlayerState::kStopped);
  PickFromPlayerBar(window, QStringLiteral("Çal"));
  while (window.Player().RunningWorkers() > 0) QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(window.Player().Snapshot().state, PlayerState::kPlaying);
  EXPECT_EQ(window.Player().Snapshot().openedAddress, "http://127.0.0.1:1/a");
}

// Previous and Next walk the favourites in their view's order from the playing station, round
// past either end; without favourites, the catalogue's view as searched.
TEST_F(ListeningTest, PreviousAndNextFromTheBarsMenuWalkTheFavouritesElseTheCatalogue) {
  WriteFavourites({"Radyo A", "Radyo B", "Radyo C"});
  WriteCatalogue(12);
  TfrmMain& window = Show();
  auto playing = [&] { return window.Station().StationName; };
  PickFromPlayerBar(window, QStringLiteral("Sonraki İstasyon"));
  EXPECT_EQ(playing(), "Radyo A") << "from a station outside the list: its first";
  PickFromPlayerBar(window, QStringLiteral("Sonraki İstasyon"));
  EXPECT_EQ(playing(), "Radyo B");
  EXPECT_EQ(window.Station().StationUrl, "http://127.0.0.1:1/1");
  PickFromPlayerBar(window, QStringLiteral("Önceki İstasyon"));
  PickFromPlayerBar(window, QStringLiteral("Önceki İstasyon"));
  EXPECT_EQ(playing(), "Radyo C");
  EXPECT_EQ(window.Favourites().currentPosition(), 2) << "the view's row follows";

  // The same from the tray's menu.
  window.Tray().popup(QPoint(10, 10));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window.Tray()));
  for (QAction* action : window.Tray().actions()) {
    if (action->text() != QStringLiteral("Sonraki İstasyon")) continue;
    const QPoint at = window.Tray().actionGeometry(action).center();
    QTest::mouseMove(&window.Tray(), at);
    QTest::mouseClick(&window.Tray(), Qt::LeftButton, {}, at);
  }
  EXPECT_EQ(playing(), "Radyo A");

  while (!window.Favourites().isEmpty()) window.Favourites().deleteCurrent();
  // The search leaves "Station 1", "Station 10" and "Station 11" in view.
  QTest::mouseClick(window.Bar().lRadyoListesi(), Qt::LeftButton);
  QTest::keyClicks(window.Pages().tKriter(), QStringLiteral("1"));
  ASSERT_EQ(window.Catalogue().visibleCount(), 3);
  PickFromPlayerBar(window, QStringLiteral("Önceki İstasyon"));
  EXPECT_EQ(playing(), "Station 11");
  PickFromPlayerBar(window, QStringLiteral("Önceki İstasyon"));
  EXPECT_EQ(playing(), "Station 10");
}

TEST_F(ListeningTest, APauseWithoutRoomForTheStoreIsToldAndPlayingGoesOn) {
  TfrmMain& window = Show();
  FakeStreamScript script;
  script.handle = 7;
  script.pauseError = BASS_ERROR_FILEOPEN;
  m_audio.ScriptStream("http://127.0.0.1:1/a", script);
  OpenOnPlayer("http://127.0.0.1:1/a");
  PickFromPlayerBar(window, QStringLiteral("Duraklat"));
  EXPECT_EQ(m_audio.ChannelIsActive(7), BASS_ACTIVE_PLAYING);
  ASSERT_EQ(m_edges.messages.shown.size(), 1u);
  EXPECT_EQ(m_edges.messages.shown[0].text,
            "Yayın duraklatılamadı: zaman kaydırma dosyası diskte açılamıyor.");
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
