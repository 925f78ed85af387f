/*
 * Exercises the song history page with a real history file in a temporary folder and fakes for the
 * browser and the message boxes. The fixture stores two entries, Page builds and shows the page
 * over them, and the tests click rows and buttons as a user would. Results are read from the list,
 * the clipboard, the opened addresses, the messages shown and the file itself.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <fstream>

#include "fakes/fake_url_opener.h"
#include "fakes/fake_window_edges.h"
#include "temp_folder.h"
#include "window/history_page.h"

namespace mv {
namespace {

using testing::TempFolder;

class HistoryPageTest : public ::testing::Test {
 protected:
  // The second entry is 300 seconds newer and its texts contain markup and an ampersand, so one
  // pair of entries serves both the order and the plain text checks.
  HistoryPageTest() : m_history(m_folder.path() + "/history.txt") {
    m_history.Add("Radyo Bir", "Sezen Aksu - Gülümse", 1798000000);
    m_history.Add("Radyo <b>İki</b>", "<i>Tarkan</i> & Şımarık", 1798000300);
  }

  // The search pattern is a parameter so that a test can supply one that does not lead to a web
  // address. Calling this again replaces the page.
  HistoryPage& Page(std::string pattern = "https://duckduckgo.com/?q=%s") {
    m_page = std::make_unique<HistoryPage>(
        HistoryPage::Edges{m_history, m_opener, m_messages, m_texts, std::move(pattern)});
    m_page->resize(600, 300);
    m_page->show();
    // Row rectangles and clicks are only meaningful once the window is on the screen.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(m_page.get()));
    return *m_page;
  }

  // Clicks the row as a user does, on its title.
  void ClickRow(int row) {
    QTreeWidget* list = m_page->List();
    // Rows count from the top of the list, so 0 is the newest entry.
    QTreeWidgetItem* item = list->topLevelItem(row);
    ASSERT_NE(item, nullptr);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
  }

  static void Click(QPushButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
  }

  // Declared before the history because the history's path is built from it during construction.
  TempFolder m_folder;
  SongHistory m_history;
  FakeUrlOpener m_opener;
  testing::FakeMessageBoxes m_messages;
  LanguageTexts m_texts;
  // Declared last and so destroyed first, before the history, opener and messages that it was
  // given.
  std::unique_ptr<HistoryPage> m_page;
};

TEST_F(HistoryPageTest, ListsNewestFirstAsPlainText) {
  HistoryPage& page = Page();
  QTreeWidget* list = page.List();
  ASSERT_EQ(list->topLevelItemCount(), 2);
  const QTreeWidgetItem* newest = list->topLevelItem(0);
  EXPECT_EQ(newest->text(0), QString::fromStdString(HistoryTimeText(1798000300)));
  EXPECT_EQ(newest->text(1), QStringLiteral("Radyo <b>İki</b>"));
  EXPECT_EQ(newest->text(2), QStringLiteral("<i>Tarkan</i> & Şımarık"));
  EXPECT_EQ(list->topLevelItem(1)->text(2), QStringLiteral("Sezen Aksu - Gülümse"));
  EXPECT_EQ(page.CopyButton()->text(), QStringLiteral("Kopyala"));
  EXPECT_EQ(page.SearchButton()->text(), QStringLiteral("Web'de Ara"));
  EXPECT_EQ(page.ClearButton()->text(), QStringLiteral("Geçmişi Temizle"));
  // Nothing chosen yet: nothing to copy or search.
  EXPECT_FALSE(page.CopyButton()->isEnabled());
  EXPECT_FALSE(page.SearchButton()->isEnabled());
}

TEST_F(HistoryPageTest, CopiesAndSearchesTheClickedTitle) {
  HistoryPage& page = Page();
  QApplication::clipboard()->clear();
  // Row 1 is the older entry. Choosing it shows that the copy follows the click and not simply the
  // newest title.
  ClickRow(1);
  Click(page.CopyButton());
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Sezen Aksu - Gülümse"));

  ClickRow(0);
  Click(page.SearchButton());
  ASSERT_EQ(m_opener.Opened().size(), 1U);
  // The expected address comes from the same helper with the raw title, so the page must pass the
  // title on unchanged, with its markup and ampersand.
  EXPECT_EQ(m_opener.Opened()[0],
            *WebSearchAddress("https://duckduckgo.com/?q=%s", "<i>Tarkan</i> & Şımarık"));
}

TEST_F(HistoryPageTest, ASearchAddressThatIsNoWebAddressOpensNothing) {
  HistoryPage& page = Page("file:///etc/passwd?%s");
  ClickRow(0);
  Click(page.SearchButton());
  EXPECT_TRUE(m_opener.Opened().empty());
}

TEST_F(HistoryPageTest, ANewTitleKeepsTheChosenEntry) {
  HistoryPage& page = Page();
  ClickRow(1);
  // The new entry goes in at the top and moves the chosen one from row 1 to row 2. A selection
  // kept by row number would now copy the Tarkan title.
  m_history.Add("Radyo Üç", "Barış Manço - Gülpembe", 1798000600);
  page.Refresh();
  ASSERT_EQ(page.List()->topLevelItemCount(), 3);
  Click(page.CopyButton());
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Sezen Aksu - Gülümse"));
}

TEST_F(HistoryPageTest, ClearEmptiesTheListAndTheFile) {
  HistoryPage& page = Page();
  Click(page.ClearButton());
  EXPECT_EQ(page.List()->topLevelItemCount(), 0);
  EXPECT_FALSE(page.ClearButton()->isEnabled());
  // A second history reads the file afresh, which shows that the entries are gone from the disk
  // and not just from the list.
  SongHistory again(m_folder.path() + "/history.txt");
  again.Load();
  EXPECT_TRUE(again.Entries().empty());
  EXPECT_TRUE(m_messages.shown.empty());
}

TEST_F(HistoryPageTest, AClearThatCannotSaveSaysSo) {
  // The history's folder is a file: nothing can be saved there.
  std::ofstream(m_folder.path() + "/taken") << "x";
  SongHistory lost(m_folder.path() + "/taken/history.txt");
  m_page = std::make_unique<HistoryPage>(
      HistoryPage::Edges{lost, m_opener, m_messages, m_texts, "https://x.example/?q=%s"});
  m_page->show();
  // Add throws when it cannot save, which is expected here; the test only needs an entry in memory
  // so that there is something to clear.
  try {
    lost.Add("Radyo", "Song", 1798000000);
  } catch (const std::exception&) {
    // The entry stays in memory; the page still lists it.
  }
  m_page->Refresh();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(m_page.get()));
  Click(m_page->ClearButton());
  ASSERT_EQ(m_messages.shown.size(), 1U);
  EXPECT_EQ(m_messages.shown[0].icon, MessageBoxes::Icon::kError);
}

}  // namespace
}  // namespace mv
