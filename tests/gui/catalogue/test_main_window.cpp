/*
 * Runs the whole main window and checks what its grids, current station and messages hold after
 * key presses, mouse clicks and a few direct calls. A test that needs a catalogue, favourites or a
 * language writes that file before Show(), because the window starts from the files it finds.
 * Playing a row leads from a grid to window.Station(), text typed into tKriter changes the rows of
 * Grid(), and a saved own station ends up in window.Favourites(). Tests that check the focus first
 * make the window active.
 */
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <filesystem>

#include "base/file_io.h"
#include "catalogue/favourites.h"
#include "catalogue/scrambler.h"
#include "catalogue/station_file.h"
#include "gui/typing.h"
#include "gui/window_fixture.h"

namespace mv::testing {
namespace {

// Reads the first column through the model, not from the screen, so rows that are scrolled out of
// sight count too and the order is the model's. A model without rows gives an empty list.
std::vector<std::string> Shown(const QTableView& view) {
  std::vector<std::string> names;
  for (int row = 0; row < view.model()->rowCount(); ++row) {
    names.push_back(view.model()->index(row, 0).data().toString().toStdString());
  }
  return names;
}

using CataloguePagesWindowTest = WindowTest;

// The language file sets only text 008, and both grids must use it as the caption of their first
// column. Of "Station 0" to "Station 2" the search text "1" matches one row.
TEST_F(CataloguePagesWindowTest, TheWindowsGridShowsAndSearchesTheCatalogue) {
  WriteCatalogue(3);
  WriteLanguage("Deneme.lng", "[LangOptions]\n008=Ad\n");
  TfrmMain& window = Show({"lang=Deneme"});
  EXPECT_EQ(Shown(*window.Pages().Grid()),
            (std::vector<std::string>{"Station 0", "Station 1", "Station 2"}));
  EXPECT_EQ(window.Pages().Grid()->model()->headerData(0, Qt::Horizontal).toString(),
            QStringLiteral("Ad"));
  EXPECT_EQ(window.Pages().GridFavorilerim()->model()->headerData(0, Qt::Horizontal).toString(),
            QStringLiteral("Ad"));
  window.Pages().tKriter()->setText("1");
  EXPECT_EQ(Shown(*window.Pages().Grid()), std::vector<std::string>{"Station 1"});
  // The label counts the stations of the catalogue, not the matches: it still says 3 while the
  // grid shows one row.
  EXPECT_EQ(window.Pages().lRadyoSayisi()->text(), QStringLiteral("Radyo Sayısı :3 "));
}

TEST_F(CataloguePagesWindowTest, PlayingARowCopiesItIntoTheCurrentStation) {
  ScrambleKeys keys;
  StationRows rows(FavouritesShape());
  StationRecord full;
  full.setText(StationField::kRadyoAdi, "Kral FM", 40);
  // The address and the web page are scrambled in the file, while the expected station below holds
  // them in plain text, so playing a row has to unscramble both.
  full.setText(StationField::kUrl, ScrambleText("http://kral.example/stream", keys), 60);
  full.setText(StationField::kWeb, ScrambleText("kral.example", keys), 60);
  full.setText(StationField::kSehir, "Izmir", 40);
  full.setText(StationField::kFrekans, "92.0", 6);
  full.setText(StationField::kYayinAlani, "Ulusal", 15);
  full.setText(StationField::kRadyoKodu, "kral", 30);
  rows.append(full);
  // The second row has a name and nothing else, to show what playing does with fields that are
  // missing.
  StationRecord typed;
  typed.setText(StationField::kRadyoAdi, "Benim", 40);
  rows.append(typed);
  WriteFileAtomically(DataFile("melodivanta.fvr"), BuildStationFile(rows));
  TfrmMain& window = Show();

  window.Pages().GridFavorilerim()->setFocus();
  QTest::keyClick(window.Pages().GridFavorilerim(), Qt::Key_Return);
  // The fields are filled by position, and their order differs from that of the record above:
  // name, code, web page, address, frequency, city, broadcast area, and a last one that stays
  // empty here.
  CurrentStation expected{"Kral FM", "kral",  "kral.example", "http://kral.example/stream",
                          "92.0",    "Izmir", "Ulusal", ""};
  EXPECT_EQ(window.Station(), expected);
  EXPECT_EQ(window.Bar().lmsgRadyoAdi()->text(), QStringLiteral("Kral FM"));

  // A row without an address has none (it must not replay the last one); a row without a web
  // page gets the service's.
  window.Favourites().setCurrentPosition(1);
  QTest::keyClick(window.Pages().GridFavorilerim(), Qt::Key_Return);
  expected = {"Benim", "", "radyo.example", "", "", "", "", ""};
  EXPECT_EQ(window.Station(), expected);

  // An empty table clears six fields, keeps the address and plays nothing.
  window.Favourites().setCurrentPosition(0);
  // Row 0 is played again so that the station holds an address before the table is emptied. After
  // the row "Benim" the address is already empty, and a kept address could not be told from a
  // cleared one.
  QTest::keyClick(window.Pages().GridFavorilerim(), Qt::Key_Return);
  // The table has two rows, so two deletions leave it empty.
  window.Favourites().deleteCurrent();
  window.Favourites().deleteCurrent();
  window.ListedenCal(window.Favourites());
  expected = {"", "", "", "http://kral.example/stream", "", "", "", ""};
  EXPECT_EQ(window.Station(), expected);
}

// As in any list player: type a search, Tab to the list, Enter plays the row; Enter in the
// search box plays the row the search left current. Neither reaches "Güncelle".
TEST_F(CataloguePagesWindowTest, TabFromTheSearchGoesToTheListAndEnterPlaysTheRow) {
  WriteCatalogue(3);
  TfrmMain& window = Show();
  window.activateWindow();
  // Tab moves the focus, and focusWidget() reports it, only in an active window, so the test stops
  // here if the window doesn't become active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QTest::mouseClick(window.Bar().lRadyoListesi(), Qt::LeftButton);
  QLineEdit* search = window.Pages().tKriter();
  QTest::mouseClick(search, Qt::LeftButton);
  TypeText(search, QStringLiteral("Station 2"));
  QTest::keyClick(search, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), window.Pages().Grid());
  QTest::keyClick(window.Pages().Grid(), Qt::Key_Return);
  EXPECT_EQ(window.Station().StationName, "Station 2");

  QTest::mouseClick(search, Qt::LeftButton);
  // With the old text selected, typing replaces it. Otherwise the new text would be added to
  // "Station 2" and match no row.
  search->selectAll();
  TypeText(search, QStringLiteral("Station 1"));
  QTest::keyClick(search, Qt::Key_Return);
  EXPECT_EQ(window.Station().StationName, "Station 1");
  // Starting an update empties the search box, so the text still being there, no update running
  // and no message shown together prove that Enter did not reach the button.
  EXPECT_EQ(search->text(), QStringLiteral("Station 1"));
  EXPECT_FALSE(window.Pages().IsUpdating());
  EXPECT_TRUE(m_edges.messages.shown.empty());
}

// The favourites' addresses are read from their file when a row is played: a file that another
// program shortened after the start gives a station without an address, never a crash or other
// bytes.
TEST_F(CataloguePagesWindowTest, PlayingARowOfAFavouritesFileShortenedSinceTheStartFindsNoAddress) {
  // Both cases store the same record. After the shortening the name is still known, as it was
  // loaded at the start, but the address is empty and the web page falls back to the service's,
  // just as for a row that never had them.
  struct Case {
    const char* what;
    bool shorten;
    CurrentStation expected;
  } cases[] = {
      {"as loaded",
       false,
       {"Kral FM", "", "kral.example", "http://kral.example/stream", "", "", "", ""}},
      {"shortened by another program", true, {"Kral FM", "", "radyo.example", "", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScrambleKeys keys;
    StationRows rows(FavouritesShape());
    StationRecord record;
    record.setText(StationField::kRadyoAdi, "Kral FM", 40);
    record.setText(StationField::kUrl, ScrambleText("http://kral.example/stream", keys), 60);
    record.setText(StationField::kWeb, ScrambleText("kral.example", keys), 60);
    rows.append(record);
    // Each case writes the whole file again before its window is created, so the shortening in one
    // case cannot reach another.
    WriteFileAtomically(DataFile("melodivanta.fvr"), BuildStationFile(rows));
    Create();
    TfrmMain& window = Show();
    // Past the descriptors and the name, inside the address.
    if (c.shorten) std::filesystem::resize_file(DataFile("melodivanta.fvr"), 200);
    window.Pages().GridFavorilerim()->setFocus();
    QTest::keyClick(window.Pages().GridFavorilerim(), Qt::Key_Return);
    EXPECT_EQ(window.Station(), c.expected);
  }
}

// Sorted by a column, its header shows the arrow beside the whole caption, never over it.
TEST_F(CataloguePagesWindowTest, TheSortArrowLeavesTheCaptionWhole) {
  WriteCatalogue(3);
  TfrmMain& window = Show();
  QTest::mouseClick(window.Bar().lRadyoListesi(), Qt::LeftButton);
  QHeaderView* header = window.Pages().Grid()->horizontalHeader();
  for (int column = 0; column < header->count(); ++column) {
    // The second click on the same header reverses the order, so the arrow is measured in both
    // directions for each column.
    for (int clicks = 0; clicks < 2; ++clicks) {
      QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                        QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
      // The header doesn't give out the places of its arrow and caption, so the style is asked
      // with an option built like the header's own. Its rectangle starts at 0,0, and both answers
      // share those coordinates.
      QStyleOptionHeader option;
      option.initFrom(header);
      option.rect = QRect(0, 0, header->sectionSize(column), header->height());
      option.section = column;
      option.text = header->model()->headerData(column, Qt::Horizontal).toString();
      // QHeaderView itself pairs the ascending order with SortDown and the descending one with
      // SortUp; the option has to match that.
      option.sortIndicator = header->sortIndicatorOrder() == Qt::AscendingOrder
                                 ? QStyleOptionHeader::SortDown
                                 : QStyleOptionHeader::SortUp;
      const QRect arrow = header->style()->subElementRect(QStyle::SE_HeaderArrow, &option, header);
      const QRect label = header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header);
      const int textWidth = QFontMetrics(header->font()).horizontalAdvance(option.text);
      const std::string caption = option.text.toStdString();
      // Without this check a style that reserves no room for an arrow would pass the overlap check
      // below, since an empty rectangle overlaps nothing.
      EXPECT_FALSE(arrow.isEmpty()) << caption;
      EXPECT_LE(textWidth, label.width()) << caption;
      EXPECT_FALSE(arrow.intersects(label)) << caption << " arrow " << arrow.x() << "," << arrow.y()
                                            << " " << arrow.width() << "x" << arrow.height()
                                            << " label " << label.x() << "," << label.y() << " "
                                            << label.width() << "x" << label.height();
    }
  }
}

// The own-station box opens below the favourites, never over a row: the list gets shorter and
// keeps its current row in sight; closed, the list has its room back.
TEST_F(CataloguePagesWindowTest, TheOwnStationBoxNeverCoversTheList) {
  StationRows rows(FavouritesShape());
  for (int i = 0; i < 20; ++i) {
    StationRecord record;
    record.setText(StationField::kRadyoAdi, "Favori " + std::to_string(i), 40);
    rows.append(record);
  }
  WriteFileAtomically(DataFile("melodivanta.fvr"), BuildStationFile(rows));
  TfrmMain& window = Show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QTest::mouseClick(window.Bar().lRadyoListesi(), Qt::LeftButton);
  window.Pages().PageControl()->setCurrentWidget(window.Pages().tabFavorilerim());
  QTableView* list = window.Pages().GridFavorilerim();
  QGroupBox* box = window.Pages().grpRadyoEkle();
  // The list's place while the box is closed; each round must end with exactly this again.
  const QRect whole = list->geometry();
  // Row 0 is at the top, while row 12 is further down, where the shortened list may have to scroll
  // to keep it in sight.
  for (int current : {0, 12}) {
    SCOPED_TRACE(current);
    window.Favourites().setCurrentPosition(current);
    QTest::mouseClick(window.Pages().lRadyoEkle(), Qt::LeftButton);
    ASSERT_TRUE(box->isVisible());
    EXPECT_FALSE(list->geometry().intersects(box->geometry()));
    EXPECT_GE(list->height(), 100);
    // visualRect() answers in viewport coordinates, so it is compared with the viewport's
    // rectangle and not with the list's geometry. The whole row must be inside; a row cut off at
    // the bottom edge fails.
    const QRect row = list->visualRect(list->model()->index(current, 0));
    EXPECT_TRUE(list->viewport()->rect().contains(row)) << row.y();
    // Opening the box puts the focus into the name field, so the user can type at once.
    EXPECT_EQ(QApplication::focusWidget(), window.Pages().txtYeniRadyoAdi());
    QTest::mouseClick(window.Pages().btnYeniRadyoKapat(), Qt::LeftButton);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(list->geometry(), whole);
  }
}

// The user types an own station and clicks "Kaydet": an address that is no stream address is
// refused with its reason and the box stays open; the blanks around a good one are dropped.
TEST_F(CataloguePagesWindowTest, AnOwnStationsAddressIsCheckedAsTyped) {
  TfrmMain& window = Show();
  window.Pages().PageControl()->setCurrentWidget(window.Pages().tabFavorilerim());
  QTest::mouseClick(window.Pages().lRadyoEkle(), Qt::LeftButton);
  ASSERT_TRUE(window.Pages().grpRadyoEkle()->isVisible());
  TypeText(window.Pages().txtYeniRadyoAdi(), QStringLiteral("Benim Radyom"));
  // The first address has no scheme and the second has a scheme but no host, and each must give
  // its own reason.
  struct Case {
    const char* typed;
    const char* error;
  } refused[] = {{"radyo.example/canli", kAddressKindText}, {"http:///canli", kAddressHostText}};
  for (const Case& c : refused) {
    // The box stays open after a refusal, so the field is emptied before the next address is
    // typed.
    window.Pages().txtYeniYayinUrl()->clear();
    TypeText(window.Pages().txtYeniYayinUrl(), QString::fromUtf8(c.typed));
    // Forgets the messages of the previous case, so that the count of 1 below belongs to this
    // click alone.
    m_edges.messages.shown.clear();
    QTest::mouseClick(window.Pages().btnYeniRadyoKaydet(), Qt::LeftButton);
    ASSERT_EQ(m_edges.messages.shown.size(), 1u) << c.typed;
    EXPECT_EQ(m_edges.messages.shown[0].text, c.error);
    EXPECT_TRUE(window.Pages().grpRadyoEkle()->isVisible());
    EXPECT_EQ(window.Favourites().visibleCount(), 0);
  }
  window.Pages().txtYeniYayinUrl()->clear();
  // Two blanks before and one after are dropped, while the capital letters of the scheme and the
  // port are accepted and stored as typed.
  TypeText(window.Pages().txtYeniYayinUrl(), QStringLiteral("  HTTPS://radyo.example:8000/canli "));
  QTest::mouseClick(window.Pages().btnYeniRadyoKaydet(), Qt::LeftButton);
  EXPECT_FALSE(window.Pages().grpRadyoEkle()->isVisible());
  ASSERT_EQ(window.Favourites().visibleCount(), 1);
  // The favourites hold the address scrambled, so it is unscrambled before it is compared.
  EXPECT_EQ(UnscrambleText(window.Favourites().text("URL"), ScrambleKeys{}),
            "HTTPS://radyo.example:8000/canli");
}

}  // namespace
}  // namespace mv::testing
