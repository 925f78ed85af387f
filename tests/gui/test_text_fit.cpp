// Every text of the window fits its place in both shipped languages, at the scale this program
// runs at (the 2x build of these tests sets QT_SCALE_FACTOR=2): it shows whole, or it ends
// with "…" and hovering shows it whole. Nothing is ever cut.

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "base/file_io.h"
#include "gui/window_fixture.h"
#include "window/click_label.h"
#include "window/settings_page.h"

namespace mv::testing {
namespace {

// A button's text keeps this much from the edges of its inside.
constexpr int kButtonGap = 2;

QString Where(const QWidget* widget) {
  return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                        : widget->objectName();
}

// What is wrong with the label's text as it is drawn, or nothing.
QString LabelMisfit(QLabel* label) {
  if (!label->pixmap().isNull() || label->text().trimmed().isEmpty()) return {};
  const QString text = label->text();
  if (auto* fitted = qobject_cast<ElidedLabel*>(label)) {
    const QRect room = fitted->TextRoom();
    const QFontMetrics metrics(fitted->ShownFont());
    const QStringList lines = fitted->ShownText().split(QLatin1Char('\n'));
    for (const QString& line : lines) {
      if (metrics.horizontalAdvance(line) > room.width()) return "a line is cut: " + line;
    }
    if ((lines.size() - 1) * metrics.lineSpacing() + metrics.height() > room.height()) {
      return QStringLiteral("the lines are taller than the label");
    }
    if (!fitted->IsElided()) {
      return lines.join(QLatin1Char(' ')).simplified() == text.simplified()
                 ? QString()
                 : "shown differs: " + fitted->ShownText();
    }
    if (!fitted->ShownText().contains(QChar(0x2026))) return QStringLiteral("shortened without …");
    return HoverText(label).contains(text) ? QString()
                                           : "hovering does not show the whole text " + text;
  }
  // A label Qt draws: all of its text must lie inside.
  const int flags =
      static_cast<int>(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
  const QRect inside = label->contentsRect();
  const QRect needed = label->fontMetrics().boundingRect(inside, flags, text);
  return inside.contains(needed) ? QString() : "does not fit: " + text;
}

QString ButtonMisfit(QAbstractButton* button) {
  const QString text = button->text().remove(QLatin1Char('&'));
  if (text.trimmed().isEmpty()) return {};
  const QFontMetrics metrics = button->fontMetrics();
  QRect inside = button->rect();
  if (auto* push = qobject_cast<QPushButton*>(button)) {
    QStyleOptionButton option;
    option.initFrom(push);
    option.text = text;
    inside = push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push);
  }
  // Drawn whole where the style draws it, and off the button's edges (inside its border).
  const int width = metrics.horizontalAdvance(text);
  const bool fits = width <= inside.width() && metrics.height() <= inside.height() &&
                    width + 2 * (kButtonGap + 1) <= button->width();
  return fits ? QString() : "does not fit: " + text;
}

// Every label and button `root` shows now, and what is wrong with each that does not fit.
std::vector<std::string> Misfits(QWidget* root) {
  std::vector<std::string> found;
  for (QWidget* widget : root->findChildren<QWidget*>()) {
    if (!widget->isVisible()) continue;
    QString misfit;
    if (auto* label = qobject_cast<QLabel*>(widget)) misfit = LabelMisfit(label);
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) misfit = ButtonMisfit(button);
    if (!misfit.isEmpty()) found.push_back((Where(widget) + ": " + misfit).toStdString());
  }
  return found;
}

void ClickTab(QTabWidget* pages, int index) {
  QTabBar* bar = pages->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
  ASSERT_EQ(pages->currentIndex(), index);
}

class TextFitTest : public WindowTest {
 protected:
  TextFitTest() {
    WriteShippedLanguages();
    WriteCatalogue(30);
  }

  // Every page, the own-station box and the about box, each looked at as the user opens it.
  void ExpectEveryTextFits(TfrmMain& window) {
    QTabWidget* pages = window.Pages().PageControl();
    for (int i = 0; i < pages->count(); ++i) {
      ClickTab(pages, i);
      EXPECT_EQ(Misfits(&window), std::vector<std::string>()) << pages->tabText(i).toStdString();
    }
    ClickTab(pages, pages->indexOf(window.Pages().tabFavorilerim()));
    QTest::mouseClick(window.Pages().lRadyoEkle(), Qt::LeftButton);
    ASSERT_TRUE(window.Pages().grpRadyoEkle()->isVisible());
    EXPECT_EQ(Misfits(&window), std::vector<std::string>()) << "the own-station box";
    QTest::mouseClick(window.Pages().btnYeniRadyoKapat(), Qt::LeftButton);

    std::vector<std::string> aboutMisfits;
    bool aboutShown = false;
    // The box runs its own loop; it is looked at and closed from inside it.
    QTimer::singleShot(0, [&] {
      aboutShown = m_about->isVisible();
      aboutMisfits = Misfits(m_about.get());
      QTest::keyClick(m_about.get(), Qt::Key_Escape);
    });
    QTest::mouseClick(window.Bar().lBilgi(), Qt::LeftButton);
    EXPECT_TRUE(aboutShown);
    EXPECT_EQ(aboutMisfits, std::vector<std::string>()) << "the about box";
  }
};

TEST_F(TextFitTest, EveryTextFitsOrEndsWithAnEllipsisInBothLanguages) {
  TfrmMain& window = Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QTest::mouseClick(window.Bar().lRadyoListesi(), Qt::LeftButton);
  ASSERT_TRUE(window.Pages().Grid()->isVisible());

  // A station that plays, paused two minutes behind live: the longest info line.
  FakeStreamScript script;
  script.handle = 7;
  script.bitRate = 128;
  script.tags[BASS_TAG_ICY] = {"icy-name:Şanlıurfa Merkez Türk Halk Müziği ve Türkü Radyosu",
                               "icy-br:128"};
  m_audio.ScriptStream("http://127.0.0.1:1/a", script);
  OpenOnPlayer("http://127.0.0.1:1/a");
  window.Player().TogglePause();
  m_audio.SetBehindLive(7, 133 * 16000);
  window.Player().Tick();
  ASSERT_EQ(window.Bar().lKbps()->text(), QStringLiteral("128 kbps - mp3  −02:13"))
      << window.Bar().lKbps()->text().toStdString();

  auto* info = qobject_cast<ElidedLabel*>(window.Bar().lKbps());
  ASSERT_NE(info, nullptr);
  // The number that pausing adds is read whole.
  EXPECT_TRUE(info->ShownText().contains(QStringLiteral("−02:13")))
      << info->ShownText().toStdString();
  for (const char* language : {"English", "Türkçe"}) {
    SCOPED_TRACE(language);
    PickWithMouse(window.Settings().aDilSecim(), QString::fromUtf8(language));
    ASSERT_EQ(window.LanguageName(), language);
    ExpectEveryTextFits(window);
  }
}

}  // namespace
}  // namespace mv::testing
