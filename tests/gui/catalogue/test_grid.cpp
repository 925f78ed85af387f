#include <QHeaderView>
#include <QHelpEvent>
#include <QToolTip>
#include <algorithm>

#include "catalogue/station_file.h"
#include "pages_fixture.h"

namespace mv::testing {
namespace {

class GridTest : public PagesTest {
 protected:
  void SetUp() override {
    // Stored in an order that matches no sort. The Turkish initials have UTF-8 bytes above 'Z', so
    // a plain byte sort would give Ankara FM, Zeta, Çamlıca, İnci, ılık.
    LoadCatalogue({{"Zeta", "Van"},
                   {"ılık", "Bolu"},
                   {"Ankara FM", "Ankara"},
                   {"İnci", "Rize"},
                   {"Çamlıca", "İzmir"}});
    MakePages();
  }
};

TEST_F(GridTest, ShowsFourReadOnlyColumnsSelectedByRow) {
  QAbstractItemModel* model = Grid->model();
  ASSERT_EQ(model->columnCount(), 4);
  const char* captions[] = {"Radyo Adı", "Frekans", "Bölgesi", "Yayın Türü"};
  const int widths[] = {145, 60, 78, 97};
  for (int column = 0; column < 4; ++column) {
    EXPECT_EQ(model->headerData(column, Qt::Horizontal).toString(),
              QString::fromUtf8(captions[column]));
    EXPECT_EQ(Grid->columnWidth(column), widths[column]);
  }
  auto alignment = [&](int column) {
    return model->index(0, column).data(Qt::TextAlignmentRole).value<Qt::Alignment>() &
           Qt::AlignHorizontal_Mask;
  };
  EXPECT_EQ(alignment(0), Qt::AlignLeft);
  EXPECT_EQ(alignment(1), Qt::AlignRight);
  EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
  EXPECT_EQ(Grid->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_TRUE(Grid->horizontalHeader()->sectionsMovable());
  EXPECT_EQ(Grid->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
}

TEST_F(GridTest, HeaderClickSortsTheViewOnlyAndCurrentRowsFollowEachOther) {
  // Unsorted at first: storage order.
  EXPECT_EQ(Names(*Grid),
            (std::vector<std::string>{"Zeta", "ılık", "Ankara FM", "İnci", "Çamlıca"}));

  QHeaderView* header = Grid->horizontalHeader();
  // The viewport is what receives the header's mouse events. The point lies 10 pixels inside the
  // section, clear of the resize handle at its edge.
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(0) + 10, header->height() / 2));
  EXPECT_EQ(Names(*Grid),
            (std::vector<std::string>{"Ankara FM", "Çamlıca", "ılık", "İnci", "Zeta"}));

  // View to table: choosing the second view row makes "Çamlıca" (storage row 4) current.
  Grid->selectionModel()->setCurrentIndex(
      Grid->model()->index(1, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  EXPECT_EQ(catalogue->currentPosition(), 4);
  // Table to view: making storage row 0 ("Zeta") current selects the last view row.
  catalogue->setCurrentPosition(0);
  EXPECT_EQ(CurrentViewRow(*Grid), 4);

  // The table and its file keep storage order.
  EXPECT_EQ(catalogue->rows().text(0, StationField::kRadyoAdi), "Zeta");
  Type("a");
  EXPECT_EQ(Names(*Grid), (std::vector<std::string>{"Ankara FM", "Çamlıca", "Zeta"}));
  // Position 0 of the filtered table is "Zeta", the first match in storage order, which the sorted
  // view shows last of three.
  EXPECT_EQ(CurrentViewRow(*Grid), 2);
  EXPECT_EQ(catalogue->currentPosition(), 0);

  // A new catalogue of the same size is sorted afresh, equal names in storage order.
  Type("");
  LoadCatalogue({{"b", "2"}, {"a", "1"}, {"c", "3"}, {"a", "4"}, {"B", "5"}});
  Grid->sortByColumn(0, Qt::DescendingOrder);
  std::vector<std::string> cities;
  for (int row = 0; row < Grid->model()->rowCount(); ++row) {
    cities.push_back(Grid->model()->index(row, 2).data().toString().toStdString());
  }
  // The order is c, then b and B, then both a's. Ties keep storage order even when descending (2
  // before 5, 1 before 4); reversing an ascending list would give 3, 5, 2, 4, 1.
  EXPECT_EQ(cities, (std::vector<std::string>{"3", "2", "5", "1", "4"}));
}

// A click on a header: names in Turkish alphabetical and natural order, frequencies by number.
TEST_F(GridTest, HeaderClicksSortNamesInTurkishNaturalOrderAndFrequenciesByNumber) {
  auto station = [](const char* name, const char* frequency) {
    Station s{name};
    s.frequency = frequency;
    return s;
  };
  LoadCatalogue({station("Radyo 10", "100.0"), station("radyo 2", "88.0"),
                 station("Işık FM", "101,2"), station("İnci", ""), station("ılık", "99.5"),
                 station("Radyo 1", "7"), station("Çağ", "95.6"), station("Cem", "88.00")});
  QHeaderView* header = Grid->horizontalHeader();
  auto clickHeader = [&](int column) {
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 10, header->height() / 2));
  };
  clickHeader(0);
  EXPECT_EQ(Names(*Grid), (std::vector<std::string>{"Cem", "Çağ", "ılık", "Işık FM", "İnci",
                                                    "Radyo 1", "radyo 2", "Radyo 10"}));
  clickHeader(1);
  EXPECT_EQ(Names(*Grid), (std::vector<std::string>{"Radyo 1", "radyo 2", "Cem", "Çağ", "ılık",
                                                    "Radyo 10", "Işık FM", "İnci"}));
  // Descending, the station without a frequency stays last.
  clickHeader(1);
  EXPECT_EQ(Names(*Grid), (std::vector<std::string>{"Işık FM", "Radyo 10", "ılık", "Çağ", "radyo 2",
                                                    "Cem", "Radyo 1", "İnci"}));
}

// A catalogue too big to sort on the window's thread: a header click hands the sort to a worker
// and returns, the view keeps its order until the new one replaces it, and a click while a sort
// runs ends in that click's order.
TEST_F(GridTest, ABigCatalogueSortsOnAWorkerAndTheLastClickWins) {
  constexpr int kStations = 30000;
  const std::vector<std::string> cities = {"Zonguldak", "İzmir",  "Iğdır",
                                           "Çorum",     "ankara", "Ankara"};
  std::vector<Station> stations;
  std::vector<std::string> storage;
  for (int i = 0; i < kStations; ++i) {
    // Names in a shuffled order: 7919 is prime to the count.
    Station s{"Radyo " + std::to_string((i * 7919 + 1) % kStations)};
    s.city = cities[static_cast<std::size_t>(i) % cities.size()];
    storage.push_back(*s.name);
    stations.push_back(s);
  }
  LoadCatalogue(stations);
  auto* model = static_cast<StationModel*>(Grid->model());
  QHeaderView* header = Grid->horizontalHeader();
  auto clickHeader = [&](int column) {
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 10, header->height() / 2));
  };
  auto sorted = [&] { return QTest::qWaitFor([&] { return !model->isSorting(); }, 30000); };
  // The cities' rows in Turkish order, both Ankaras equal, each city's rows in storage order.
  auto byCity = [&](const std::vector<std::vector<std::size_t>>& groups) {
    std::vector<std::string> names;
    for (const auto& group : groups) {
      for (std::size_t i = 0; i < storage.size(); ++i) {
        if (std::find(group.begin(), group.end(), i % cities.size()) != group.end()) {
          names.push_back(storage[i]);
        }
      }
    }
    return names;
  };

  clickHeader(0);
  EXPECT_TRUE(model->isSorting());
  EXPECT_EQ(Names(*Grid), storage);
  clickHeader(2);
  ASSERT_TRUE(sorted());
  EXPECT_EQ(Names(*Grid), byCity({{4, 5}, {3}, {2}, {1}, {0}}));
  // The order made is kept: turning its direction needs no worker.
  clickHeader(2);
  EXPECT_FALSE(model->isSorting());
  EXPECT_EQ(Names(*Grid), byCity({{0}, {1}, {2}, {3}, {4, 5}}));

  // Two clicks on the name: the second, descending, is the order shown.
  clickHeader(0);
  clickHeader(0);
  ASSERT_TRUE(sorted());
  std::vector<std::string> descending;
  for (int n = kStations - 1; n >= 0; --n) descending.push_back("Radyo " + std::to_string(n));
  EXPECT_EQ(Names(*Grid), descending);
}

TEST_F(GridTest, AHoveredCellTooNarrowForItsTextShowsTheWholeText) {
  const std::string longName = "Radyo Şanlıurfa Türk Halk Müziği";
  LoadCatalogue({{"Kısa", "Van"}, {longName, "Rize"}});
  // Sends the tool tip event by hand instead of waiting for a resting mouse. The text read back is
  // empty while no tip is shown.
  auto hover = [&](int row) {
    const QPoint middle = Grid->visualRect(Grid->model()->index(row, 0)).center();
    QHelpEvent event(QEvent::ToolTip, middle, Grid->viewport()->mapToGlobal(middle));
    QCoreApplication::sendEvent(Grid->viewport(), &event);
    return QToolTip::text().toStdString();
  };
  EXPECT_EQ(hover(0), "");
  EXPECT_EQ(hover(1), longName);
  // The tip belongs to the whole application, so it would otherwise outlast this test.
  QToolTip::hideText();
}

TEST_F(GridTest, SortedFavouritesViewFollowsAddsAndRemovals) {
  favourites->open();
  GridFavorilerim->sortByColumn(0, Qt::DescendingOrder);
  for (const char* name : {"b", "c", "a"}) {
    Click(pages->lRadyoEkle());
    TypeText(txtYeniRadyoAdi, QString::fromUtf8(name));
    TypeText(txtYeniYayinUrl, QStringLiteral("http://x/"));
    Click(pages->btnYeniRadyoKaydet());
    EXPECT_EQ(
        GridFavorilerim->model()->index(CurrentViewRow(*GridFavorilerim), 0).data().toString(),
        QString::fromUtf8(name));
  }
  EXPECT_EQ(Names(*GridFavorilerim), (std::vector<std::string>{"c", "b", "a"}));
  Click(pages->lFavorilerimdenCikar());
  EXPECT_EQ(Names(*GridFavorilerim), (std::vector<std::string>{"c", "b"}));
  std::vector<std::string> stored;
  for (const auto& row : DumpFavourites(favouritesFile)) stored.push_back(row["RADYOADI"]);
  EXPECT_EQ(stored, (std::vector<std::string>{"b", "c"}));
}

TEST_F(GridTest, AnEmptyViewShowsNoText) {
  Type("no such station");
  QImage picture = Grid->viewport()->grab().toImage();
  QColor background = picture.pixelColor(1, 1);
  // Every second pixel in both directions is compared with one near the corner; a message drawn in
  // the empty view would differ somewhere. ASSERT stops at the first difference.
  for (int y = 0; y < picture.height(); y += 2) {
    for (int x = 0; x < picture.width(); x += 2) {
      ASSERT_EQ(picture.pixelColor(x, y), background) << x << "," << y;
    }
  }
}

// A long list ends at the bottom of its view with a whole row: half a row just above the links
// looks like one more station, and the list's real end is not where it seems.
class LongListTest : public PagesTest {
 protected:
  void SetUp() override {
    std::vector<Station> many;
    for (int i = 0; i < 60; ++i) many.push_back({"İstasyon " + std::to_string(i), "Van"});
    LoadCatalogue(many);
    favourites->open();
    favourites->replaceRows(RowsOf(many, favourites->shape()));
    MakePages();
  }

  static bool EndsWithAWholeRow(const QTableView& view) {
    const int bottom = view.viewport()->height();
    const int row = view.rowAt(bottom - 1);
    return row >= 0 && view.rowViewportPosition(row) + view.rowHeight(row) == bottom;
  }
};

TEST_F(LongListTest, ShowsWholeRowsOnly) {
  EXPECT_TRUE(EndsWithAWholeRow(*Grid));
  PageControl->setCurrentIndex(1);
  EXPECT_TRUE(EndsWithAWholeRow(*GridFavorilerim));
  // Shortened above the own-station box, and given its room back.
  const QRect full = GridFavorilerim->geometry();
  Click(pages->lRadyoEkle());
  ASSERT_TRUE(grpRadyoEkle->isVisible());
  EXPECT_TRUE(EndsWithAWholeRow(*GridFavorilerim));
  EXPECT_LT(GridFavorilerim->geometry().bottom(), grpRadyoEkle->geometry().top());
  Click(pages->btnYeniRadyoKapat());
  EXPECT_EQ(GridFavorilerim->geometry(), full);
}

}  // namespace
}  // namespace mv::testing
