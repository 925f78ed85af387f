#include <QHeaderView>
#include <atomic>

#include "pages_fixture.h"

namespace mv::testing {
namespace {

using Events = std::vector<std::string>;

// A view asks for its row to be played and does nothing more: no stream is touched there, no
// wait blocks the window's thread.
class PlayTest : public PagesTest {
 protected:
  void SetUp() override {
    LoadCatalogue({{"Bir"}, {"İki"}, {"Üç"}});
    favourites->replaceRows(RowsOf({{"Fav A"}, {"Fav B"}}, favourites->shape()));
    MakePages();
  }

  // The first click of a double-click makes the row under it current.
  static void DoubleClick(QWidget* viewport, QPoint point) {
    QTest::mouseClick(viewport, Qt::LeftButton, {}, point);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, point);
  }

  // The point is in viewport coordinates, so it has to be clicked on the view's viewport, not on
  // the view.
  QPoint CellCentre(const QTableView& view, int row) const {
    return view.visualRect(view.model()->index(row, 0)).center();
  }
};

TEST_F(PlayTest, KeysPlayAsEachViewAllows) {
  struct Case {
    bool catalogue;
    Qt::Key key;
    Events events;
  };
  const Case cases[] = {
      {true, Qt::Key_Return, {"play QRadyolar İki"}},
      {true, Qt::Key_Enter, {"play QRadyolar İki"}},
      {true, Qt::Key_Space, {"play QRadyolar İki"}},
      {true, Qt::Key_A, {}},
      {false, Qt::Key_Return, {"play QFavorilerim Fav B"}},
      {false, Qt::Key_Space, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.catalogue ? "catalogue " : "favourites ") + std::to_string(c.key));
    events.clear();
    QTableView* view = c.catalogue ? Grid : GridFavorilerim;
    (c.catalogue ? catalogue : favourites)->setCurrentPosition(1);
    QTest::keyClick(view, c.key);
    EXPECT_EQ(events, c.events);
  }
}

TEST_F(PlayTest, DoubleClickPlaysOnlyOnADataCell) {
  // On the header the two clicks sort the view, and nothing plays.
  QTest::mouseDClick(Grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                     QPoint(20, Grid->horizontalHeader()->height() / 2));
  QTest::mouseDClick(Grid->viewport(), Qt::LeftButton, {},
                     QPoint(20, Grid->viewport()->height() - 3));
  EXPECT_EQ(events, Events{});

  std::string shown = Grid->model()->index(2, 0).data().toString().toStdString();
  DoubleClick(Grid->viewport(), CellCentre(*Grid, 2));
  EXPECT_EQ(events, (Events{"play QRadyolar " + shown}));

  events.clear();
  DoubleClick(GridFavorilerim->viewport(), CellCentre(*GridFavorilerim, 0));
  EXPECT_EQ(events, (Events{"play QFavorilerim Fav A"}));
}

TEST_F(PlayTest, EnterInTheSearchBoxPlaysTheCurrentRow) {
  Type(QString::fromUtf8("Üç"));
  QTest::keyClick(tKriter, Qt::Key_Return);
  QTest::keyClick(tKriter, Qt::Key_Enter);
  EXPECT_EQ(events, (Events{"play QRadyolar Üç", "play QRadyolar Üç"}));
  EXPECT_FALSE(pages->IsUpdating());
}

// Enter on a focused "Güncelle" does what a click does, once, and nothing more.
TEST_F(PlayTest, EnterOnTheUpdateButtonIsAClick) {
  Type(QString::fromUtf8("İki"));
  std::atomic<int> runs{0};
  job = [&](const std::string&, const TransferProgress&) {
    ++runs;
    return UpdateResult{UpdateFailure::kCancelled, {}, StationRows(CatalogueShape())};
  };
  btnGuncelle->setFocus(Qt::TabFocusReason);
  QTest::keyClick(btnGuncelle, Qt::Key_Return);
  EXPECT_TRUE(tKriter->text().isEmpty());
  WaitForUpdate();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(events, Events{});
  EXPECT_EQ(Names(*Grid).size(), 3u);
}

TEST_F(PlayTest, EnterOnAnEmptyCatalogueAsksForItsEmptyRow) {
  Type("nothing matches");
  QTest::keyClick(Grid, Qt::Key_Return);
  EXPECT_EQ(events, (Events{"play QRadyolar -"}));
}

}  // namespace
}  // namespace mv::testing
