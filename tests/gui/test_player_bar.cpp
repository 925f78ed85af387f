// The player bar's play and stop button, driven as a user drives it: the mouse, the keyboard and
// assistive technology.

#include <QAccessible>
#include <QApplication>
#include <QTest>

#include "gui/window_fixture.h"
#include "window/click_label.h"
#include "window/player_bar.h"
#include "window/settings_page.h"

namespace mv::testing {
namespace {

// Starts its tests from a window that already plays handle 7, since the button's name and picture
// depend on the player's state.
class PlayerBarTest : public WindowTest {
 protected:
  TfrmMain& ShowPlaying() {
    TfrmMain& window = Show();
    FakeStreamScript script;
    script.handle = 7;
    m_audio.ScriptStream("http://127.0.0.1:1/a", script);
    OpenOnPlayer("http://127.0.0.1:1/a");
    return window;
  }
  // Asks the accessibility interface for the name, as a screen reader does, so a button with only
  // a picture or a tooltip does not pass.
  static QString Spoken(QWidget* control) {
    return QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name);
  }
  // Runs the player's thread until what it was asked is done.
  void Settle(TfrmMain& window) {
    while (window.Player().RunningWorkers() > 0) QCoreApplication::processEvents();
    // One more round, because the last worker may have left an event queued when the count reached
    // zero.
    QCoreApplication::processEvents();
  }
};

TEST_F(PlayerBarTest, ThePlayButtonStopsAndPlaysAgainAndSaysWhich) {
  TfrmMain& window = ShowPlaying();
  ClickLabel* button = window.Bar().btnCalDurdur();
  ASSERT_TRUE(button->isVisible());
  ASSERT_EQ(window.Player().Snapshot().state, PlayerState::kPlaying);
  EXPECT_EQ(Spoken(button), QStringLiteral("Durdur"));
  EXPECT_EQ(button->toolTip(), QStringLiteral("Durdur"));
  // Taken while the station plays: the picture must differ from this one once stopped and equal it
  // again after the second click.
  const QImage stopPicture = button->grab().toImage();

  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(window.Player().Snapshot().state, PlayerState::kStopped);
  EXPECT_EQ(Spoken(button), QStringLiteral("Çal"));
  EXPECT_NE(button->grab().toImage(), stopPicture) << "the picture says it too";

  QTest::mouseClick(button, Qt::LeftButton);
  // The stop above is checked straight after its click; playing again goes through a worker and
  // has to be waited for.
  Settle(window);
  EXPECT_EQ(window.Player().Snapshot().state, PlayerState::kPlaying);
  EXPECT_EQ(window.Player().Snapshot().openedAddress, "http://127.0.0.1:1/a");
  EXPECT_EQ(Spoken(button), QStringLiteral("Durdur"));
  EXPECT_EQ(button->grab().toImage(), stopPicture);
}

// The first stop of Tab, pressed with the space bar and Enter; its name follows the language.
TEST_F(PlayerBarTest, ThePlayButtonIsTheFirstStopOfTabAndTakesTheKeys) {
  WriteLanguage("English.lng", "[LangOptions]\n062=Stop\n063=Play\n");
  TfrmMain& window = ShowPlaying();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  ClickLabel* button = window.Bar().btnCalDurdur();
  // Shift+Tab from the control behind it must land on the play button, which shows the order of
  // the two without counting every stop.
  window.Bar().btnSesAcik()->setFocus(Qt::TabFocusReason);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  ASSERT_EQ(QApplication::focusWidget(), button);

  QTest::keyClick(button, Qt::Key_Space);
  EXPECT_EQ(window.Player().Snapshot().state, PlayerState::kStopped);
  QTest::keyClick(button, Qt::Key_Return);
  Settle(window);
  EXPECT_EQ(window.Player().Snapshot().state, PlayerState::kPlaying);

  PickWithMouse(window.Settings().aDilSecim(), QStringLiteral("English"));
  // The station plays again by now, so the name read is text 062, not 063.
  EXPECT_EQ(Spoken(button), QStringLiteral("Stop"));
}

}  // namespace
}  // namespace mv::testing
