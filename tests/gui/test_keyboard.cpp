/*
 * Works the window by keyboard alone and checks where the focus goes, what each key does and what
 * assistive technology is told. The tests start from ShowActive, which gives a window with three
 * stations and a site link, and which waits until that window is active, since the focus and the
 * key presses depend on it. The height tells whether the station list is folded (122) or open
 * (410).
 */
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QShortcut>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "app/settings_record.h"
#include "gui/window_fixture.h"
#include "window/click_label.h"
#include "window/settings_page.h"

namespace mv::testing {
namespace {

class KeyboardTest : public WindowTest {
 protected:
  // Catalogue and settings must be on disk before Show. The wait is checked with EXPECT_TRUE
  // because ASSERT_TRUE cannot be used in a function that returns a value.
  TfrmMain& ShowActive() {
    WriteCatalogue(3);
    // A station with a site of its own: the bar shows its link.
    TSettingsRecord record;
    record.StationWeb = "www.radyo.example.org";
    WriteSettings(record);
    TfrmMain& window = Show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    return window;
  }
  static QWidget* Focus() { return QApplication::focusWidget(); }
  // Looks the focus up anew for each key, so after a Tab the next key goes to the widget that Tab
  // reached.
  static void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(Focus(), static_cast<Qt::Key>(key), modifiers);
  }
};

TEST_F(KeyboardTest, TabWalksThePlayerBarThenTheStationList) {
  TfrmMain& window = ShowActive();
  // Opens the list, so that the controls of its page are on show for the walk.
  QTest::mouseClick(window.Bar().lRadyoListesi(), Qt::LeftButton);
  ASSERT_EQ(window.height(), 410);
  window.Bar().btnCalDurdur()->setFocus(Qt::TabFocusReason);
  std::vector<QWidget*> walked;
  for (int i = 0; i < 17; ++i) {
    // The focus is noted before Tab is pressed: the first entry is the starting button, and where
    // the seventeenth Tab leads is not looked at.
    walked.push_back(Focus());
    Press(Qt::Key_Tab);
  }
  // The site link is part of the walk only because ShowActive stored a site, and the mute button
  // appears in its sound-on form, btnSesAcik.
  const std::vector<QWidget*> expected{window.Bar().btnCalDurdur(),
                                       window.Bar().btnSesAcik(),
                                       window.Bar().sndBar(),
                                       window.Bar().sLink(),
                                       window.Bar().lBilgi(),
                                       window.Bar().lRadyoListesi(),
                                       window.Bar().btnMinimize(),
                                       window.Bar().btnKapat(),
                                       window.Pages().PageControl()->findChild<QTabBar*>(),
                                       window.Pages().tKriter(),
                                       window.Pages().Grid(),
                                       window.Pages().lFavorilerimeEkle(),
                                       window.Pages().lWebSayfasi(),
                                       window.Pages().lRadyoFacebookPaylas(),
                                       window.Pages().lProgramFacebookPaylas(),
                                       window.Pages().btnGuncelle(),
                                       window.Pages().btYukari()};
  EXPECT_EQ(walked, expected);
}

TEST_F(KeyboardTest, EveryLabelButtonIsAButtonNamedByItsHintAndPressedByEnter) {
  TfrmMain& window = ShowActive();
  for (ClickLabel* button : window.findChildren<ClickLabel*>()) {
    const std::string name = button->objectName().toStdString();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(accessible, nullptr) << name;
    EXPECT_EQ(accessible->role(), QAccessible::Button) << name;
    const QString hint = button->toolTip().trimmed();
    const QString spoken = accessible->text(QAccessible::Name);
    EXPECT_FALSE(spoken.isEmpty()) << name;
    // A button without a hint must still have a spoken name, but there is nothing to compare it
    // with.
    if (!hint.isEmpty()) {
      EXPECT_EQ(spoken, hint) << name;
    }
  }
  EXPECT_EQ(QAccessible::queryAccessibleInterface(window.Bar().btnKapat())->text(QAccessible::Name),
            QStringLiteral("Kapat"));
  // The boxes are named by their labels.
  for (QWidget* box :
       std::initializer_list<QWidget*>{window.Pages().tKriter(), window.Settings().aDilSecim(),
                                       window.Settings().aUstteGoster(), window.Bar().sndBar()}) {
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name).isEmpty())
        << box->objectName().toStdString();
  }
  // The spoken name must be the very caption beside the box, so it changes along with the
  // language.
  EXPECT_EQ(QAccessible::queryAccessibleInterface(window.Settings().aUstteGoster())
                ->text(QAccessible::Name),
            window.Settings().laUstteGoster()->text());

  // Pressed by assistive technology, with Enter and with the space bar, as by a click.
  QAccessibleInterface* fold = QAccessible::queryAccessibleInterface(window.Bar().lRadyoListesi());
  // Each press flips the list, so the three ways in turn give the heights 410, 122 and 410; a
  // press that did nothing would show at once.
  fold->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(window.height(), 410);
  window.Bar().lRadyoListesi()->setFocus(Qt::TabFocusReason);
  Press(Qt::Key_Return);
  EXPECT_EQ(window.height(), 122);
  // The focused button takes the space bar before a shortcut of the window would.
  int shortcutRuns = 0;
  // A rival for the same key in the same window: if the button did not claim the space bar, this
  // shortcut would run and the list would stay folded.
  QShortcut space(QKeySequence(Qt::Key_Space), &window);
  QObject::connect(&space, &QShortcut::activated, [&] { ++shortcutRuns; });
  Press(Qt::Key_Space);
  EXPECT_EQ(window.height(), 410);
  EXPECT_EQ(shortcutRuns, 0);
}

TEST_F(KeyboardTest, TheFocusFrameShowsOnTheSkinWhenTheKeyboardMovedTheFocus) {
  TfrmMain& window = ShowActive();
  for (ClickLabel* button : {window.Bar().btnKapat(), window.Bar().lBilgi()}) {
    // The grid takes the focus between the two tries, because setFocus on a button that already
    // has it would bring no new focus event with the other reason.
    window.Pages().Grid()->setFocus();
    // The button without focus is the picture that both tries are compared with.
    const QImage unfocused = button->grab().toImage();
    // The window's first focus is no keyboard move: no frame yet.
    button->setFocus(Qt::ActiveWindowFocusReason);
    EXPECT_EQ(button->grab().toImage(), unfocused) << button->objectName().toStdString();
    window.Pages().Grid()->setFocus();
    button->setFocus(Qt::TabFocusReason);
    EXPECT_NE(button->grab().toImage(), unfocused) << button->objectName().toStdString();
  }
}

TEST_F(KeyboardTest, ShortcutsSearchMuteVolumeAndClose) {
  TfrmMain& window = ShowActive();
  ASSERT_EQ(window.height(), 122);
  window.Pages().Grid()->setFocus();

  // Ctrl+F opens the list at its search box.
  window.Pages().PageControl()->setCurrentWidget(&window.Settings());
  Press(Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(window.height(), 410);
  EXPECT_EQ(window.Pages().PageControl()->currentWidget(), window.Pages().tabRadyolar());
  EXPECT_EQ(Focus(), window.Pages().tKriter());
  // In the search box the letters are text.
  Press(Qt::Key_M);
  Press(Qt::Key_Plus);
  EXPECT_EQ(window.Pages().tKriter()->text(), QStringLiteral("m+"));
  EXPECT_TRUE(window.Bar().btnSesAcik()->isVisible());

  // Away from the search box the same letter is a shortcut again: the first M mutes and swaps the
  // two sound buttons, the second swaps them back.
  window.Pages().Grid()->setFocus();
  Press(Qt::Key_M);
  EXPECT_TRUE(window.Bar().btnSesKapali()->isVisible());
  EXPECT_FALSE(window.Bar().btnSesAcik()->isVisible());
  Press(Qt::Key_M);
  EXPECT_TRUE(window.Bar().btnSesAcik()->isVisible());

  // Each key moves the volume by 5: 50 + 5 = 55, then two steps down give 45. The second minus
  // comes from the number pad and must count the same.
  window.Bar().sndBar()->setValue(50);
  Press(Qt::Key_Plus);
  EXPECT_EQ(window.Bar().sndBar()->value(), 55);
  Press(Qt::Key_Minus);
  Press(Qt::Key_Minus, Qt::KeypadModifier);
  EXPECT_EQ(window.Bar().sndBar()->value(), 45);

  Press(Qt::Key_Q, Qt::ControlModifier);
  EXPECT_TRUE(window.AppClosing());
  EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace mv::testing
