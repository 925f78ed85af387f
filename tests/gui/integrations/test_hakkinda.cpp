/*
 * Runs the about box as a real modal dialog and inspects it from inside its own event loop.
 * ClosesAfter queues the test's actions, shows the box above a main window of known geometry and
 * reports whether those actions closed it. The tests cover position, closing keys, title, links
 * and captions, and a fake opener records the addresses that the links ask for.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "fakes/fake_url_opener.h"
#include "integrations/exe_version.h"
#include "qt_printers.h"
#include "window/hakkinda.h"

namespace mv {
namespace {

using Strings = std::vector<std::string>;

class HakkindaTest : public ::testing::Test {
 protected:
  HakkindaTest() {
    // Without a frame the window's position and its client area coincide, so the expected
    // coordinates do not depend on the window manager's decorations.
    m_main.setWindowFlags(Qt::FramelessWindowHint);
    m_main.setGeometry(600, 500, 424, 122);
  }

  QLabel* Label(const char* name) {
    auto* label = m_about.findChild<QLabel*>(QLatin1String(name));
    EXPECT_NE(label, nullptr) << name;
    return label;
  }

  // Shows the box modally as the main window's info label does, runs `act` once it is up and
  // returns whether the box closed by itself within waitMs.
  template <typename Act>
  bool ClosesAfter(Act act, int waitMs = 5000) {
    bool closedByItself = true;
    // ShowAbove does not return while the box is open, so the actions have to be queued
    // beforehand. A zero timeout runs them once the dialog's event loop turns.
    QTimer::singleShot(0, &m_about, [&] {
      act();
      // The limit counts from the end of act. A box still visible then is closed with done(0),
      // which ends the modal loop, so a box that ignores its closing keys fails the test instead
      // of hanging it.
      QTimer::singleShot(waitMs, &m_about, [&] {
        if (m_about.isVisible()) {
          closedByItself = false;
          m_about.done(0);
        }
      });
    });
    m_about.ShowAbove(m_main);
    return closedByItself && !m_about.isVisible();
  }

  QWidget m_main;
  FakeUrlOpener m_opener;
  LinkActions m_links{LinkHosts{"www.melodivanta.com", "www.facebook.com"}, m_opener};
  TfrmHakkinda m_about{MakeAboutTexts("www.melodivanta.com"), m_links};
};

TEST_F(HakkindaTest, OpensDirectlyAboveTheMainWindowTenPixelsIn) {
  QPoint shownAt;
  EXPECT_TRUE(ClosesAfter([&] {
    shownAt = m_about.pos();
    m_about.reject();
  }));
  // The main window is at (600, 500): x is 600 + 10 = 610, and y is 500 less the box height of
  // 115, so 385.
  EXPECT_EQ(shownAt, QPoint(610, 500 - 115));
  EXPECT_EQ(m_about.size(), QSize(403, 115));
}

TEST_F(HakkindaTest, EscapeAndTheClosePictureCloseIt) {
  EXPECT_TRUE(ClosesAfter([&] { QTest::keyClick(&m_about, Qt::Key_Escape); }));
  EXPECT_TRUE(ClosesAfter([&] { QTest::mouseClick(Label("btnClose"), Qt::LeftButton); }));
}

TEST_F(HakkindaTest, OtherKeysLeaveItOpen) {
  // False means that the limit had to close the box. The short limit of 200 ms is waited out in
  // full on every successful run, unlike the 5000 ms default.
  EXPECT_FALSE(ClosesAfter(
      [&] {
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_A}) {
          QTest::keyClick(&m_about, key);
        }
      },
      200));
}

TEST_F(HakkindaTest, TitleShowsTheVersionEachTimeItIsShown) {
  QString title;
  EXPECT_TRUE(ClosesAfter([&] {
    title = Label("Label7")->text();
    m_about.reject();
  }));
  EXPECT_EQ(title,
            QStringLiteral("Melodivanta Player v") + QString::fromStdString(GetExeVersion()));
}

TEST_F(HakkindaTest, BothLinksOpenTheHomePage) {
  EXPECT_TRUE(ClosesAfter([&] {
    QTest::mouseClick(Label("linkMelodivanta"), Qt::LeftButton);
    QTest::mouseClick(Label("Label5"), Qt::LeftButton);
    m_about.reject();
  }));
  EXPECT_EQ(m_opener.Opened(),
            (Strings{"http://www.melodivanta.com", "http://www.melodivanta.com"}));
}

TEST_F(HakkindaTest, ShowsTheServicesNamesAndItsCaptions) {
  struct Case {
    const char* control;
    QString text;
  };
  const Case cases[] = {
      {"lAciklama", QStringLiteral("Bu yazılım melodivanta.com tarafından geliştirilmiştir. "
                                   "Kullanılması ve dağıtılması ücretsizdir. ")},
      {"lYazilim", QStringLiteral("Yazılım : ")},
      {"lWeb", QStringLiteral("Web : ")},
      {"lEmail", QStringLiteral("Email : ")},
      {"linkMelodivanta", QStringLiteral("www.melodivanta.com")},
      {"Label5", QStringLiteral("info@melodivanta.com")},
  };
  for (const Case& c : cases) {
    QLabel* label = Label(c.control);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), c.text) << c.control;
    EXPECT_EQ(label->textFormat(), Qt::PlainText) << c.control;
  }
  EXPECT_EQ(m_about.lAciklama(), Label("lAciklama"));
  EXPECT_EQ(m_about.lEmail(), Label("lEmail"));
  EXPECT_EQ(m_about.windowTitle(), QStringLiteral("Hakkında"));
}

TEST_F(HakkindaTest, CaptionsEndWhereTheirValuesBeginAndNoTextIsCut) {
  // The longer caption is set before the box is shown, so the layout has to cope with a text wider
  // than the default one.
  m_about.lEmail()->setText(QStringLiteral("Elektronik posta adresi : "));
  EXPECT_TRUE(ClosesAfter([&] { m_about.reject(); }));
  for (const char* caption : {"lYazilim", "lWeb", "lEmail"}) {
    const QLabel* label = Label(caption);
    // right() is x + width - 1, the last column inside the label. The captions must end between
    // columns 174 and 179 whatever their length, so a longer text has to grow to the left.
    EXPECT_LE(label->geometry().right(), 179) << caption;
    EXPECT_GE(label->geometry().right(), 174) << caption;
    EXPECT_GE(label->width(), label->sizeHint().width()) << caption;
  }
  for (const char* value : {"Label3", "linkMelodivanta", "Label5"}) {
    const QLabel* label = Label(value);
    EXPECT_GE(label->x(), 174) << value;
    EXPECT_GE(label->width(), label->sizeHint().width()) << value;
  }
}

}  // namespace
}  // namespace mv
