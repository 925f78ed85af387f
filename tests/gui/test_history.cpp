// The history page and the settings page in the real window, with the skin: rows with room for
// Turkish capitals, the first row whole, the captions in the skin's colours.

#include <QImage>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <cstdlib>

#include "base/file_io.h"
#include "gui/window_fixture.h"
#include "integrations/song_history.h"
#include "window/history_page.h"
#include "window/settings_page.h"

namespace mv::testing {
namespace {

class HistoryWindowTest : public WindowTest {
 protected:
  // Turns to the page as a user does, by a click on the middle of its tab; tabRect and the click
  // both use the tab bar's own coordinates. The helper returns void because ASSERT_EQ leaves by a
  // bare return, and that ends only the helper, not the test that called it.
  void ShowPage(TfrmMain& window, QWidget* page) {
    QTabWidget* pages = window.Pages().PageControl();
    QTabBar* bar = pages->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(pages->indexOf(page)).center());
    ASSERT_EQ(pages->currentWidget(), page);
  }
};

// The topmost pixel row of the image that holds ink, against the colour of its top right corner.
int TopInk(const QImage& image) {
  // The corner serves as the background, so the text must not reach it. Grey levels more than 80
  // away from it count as ink, which leaves out the faint smoothing at the edges of letters.
  const int background = qGray(image.pixel(image.width() - 1, 0));
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (std::abs(qGray(image.pixel(x, y)) - background) > 80) return y;
    }
  }
  // An image without ink gives its height, one past the last row.
  return image.height();
}

TEST_F(HistoryWindowTest, TheMarksOfTurkishCapitalsShowAndTheFirstRowIsWhole) {
  struct Pair {
    const char* marked;
    const char* plain;
  };
  const Pair pairs[] = {{"MFÖ", "MFO"}, {"İNCİ", "INCI"}, {"ÜSKÜDAR", "USKUDAR"}};
  std::vector<HistoryEntry> entries;
  // Each marked title is followed by its plain twin, so pair i fills rows 2i and 2i + 1; the cells
  // below are read by that rule.
  for (const Pair& pair : pairs) {
    entries.push_back({1798000000, "Radyo", pair.marked});
    entries.push_back({1798000000, "Radyo", pair.plain});
  }
  WriteFileAtomically(DataFile("melodivanta.hst"), HistoryFileText(entries));
  TfrmMain& window = Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  auto* page = window.findChild<HistoryPage*>(QStringLiteral("tabGecmis"));
  ASSERT_NE(page, nullptr);
  ShowPage(window, page);
  QTreeWidget* list = page->List();
  ASSERT_EQ(list->topLevelItemCount(), 6);

  auto cell = [&](int row) {
    const QRect place = list->visualRect(list->model()->index(row, 2));
    return list->viewport()->grab(place).toImage();
  };
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(pairs[i].marked);
    const QImage marked = cell(2 * i);
    const QImage plain = cell(2 * i + 1);
    // Without ink in the plain cell its height would be the bound, and the next check would prove
    // nothing about the marks.
    ASSERT_LT(TopInk(plain), plain.height());
    // If the plain capitals start at pixel row 6, the marked ones must start in rows 1 to 5.
    EXPECT_LT(TopInk(marked), TopInk(plain)) << "the marks above the capitals show";
    EXPECT_GT(TopInk(marked), 0) << "the row has room above the marks";
  }

  // The first row lies whole below the tabs.
  const QRect first = list->visualItemRect(list->topLevelItem(0));
  EXPECT_GE(first.top(), 0);
  QTabBar* tabs = window.Pages().PageControl()->tabBar();
  EXPECT_GE(list->viewport()->mapTo(&window, first.topLeft()).y(),
            tabs->mapTo(&window, tabs->rect().bottomLeft()).y());
}

TEST_F(HistoryWindowTest, EverySettingsCaptionTakesTheSkinsColour) {
  TfrmMain& window = Show();
  ShowPage(window, &window.Settings());
  const QColor skin = window.Settings().laDilSecim()->palette().color(QPalette::WindowText);
  // A label left with a plain black palette would match a black reference, so the reference must
  // be another colour.
  EXPECT_NE(skin, QColor(Qt::black));
  for (QLabel* label : window.Settings().findChildren<QLabel*>()) {
    EXPECT_EQ(label->palette().color(QPalette::WindowText), skin)
        << label->objectName().toStdString();
  }
}

}  // namespace
}  // namespace mv::testing
