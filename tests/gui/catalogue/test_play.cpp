/*
 * Checks which keys and double-clicks play a station from the two grids, and what happens to the
 * running stream first. Each test begins with a scripted stream playing and the level timer
 * active, so that stopping either one can be seen. The outcome is read from two logs: events holds
 * the steps in order, and AudioCalls() holds the audio calls made since the stream started.
 */
#include <QHeaderView>

#include "pages_fixture.h"

namespace mv::testing {
namespace {

using Events = std::vector<std::string>;

class PlayTest : public PagesTest {
 protected:
  void SetUp() override {
    LoadCatalogue({{"Bir"}, {"İki"}, {"Üç"}});
    favourites->replaceRows(RowsOf({{"Fav A"}, {"Fav B"}}, favourites->shape()));
    // The script has to be registered before StartStream() opens its address; its handle 7 is the
    // one expected in "StreamFree 7".
    FakeStreamScript script;
    script.handle = 7;
    audio.ScriptStream("http://old/", script);
    StartStream();
    MakePages();
    tLevel.start(60);
  }

  // A stream that plays, as the one a view's play stops.
  void StartStream() {
    audio.Start();
    stream = audio.StreamCreateURL("http://old/", 0, 0, {}, nullptr);
    audio.ChannelPlay(stream, false);
    // Taken last, so that starting the stream does not count among the calls a test compares.
    m_callsBefore = audio.Calls().size();
  }

  // The audio calls made since the stream was started.
  Events AudioCalls() const {
    Events calls = audio.Calls();
    return Events(calls.begin() + static_cast<long>(m_callsBefore), calls.end());
  }

  // The first click of a double-click makes the row under it current.
  static void DoubleClick(QWidget* viewport, QPoint point) {
    QTest::mouseClick(viewport, Qt::LeftButton, {}, point);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, point);
  }

  std::size_t m_callsBefore = 0;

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
    bool stopsStream;
    bool levelTickStopped;
  };
  // Row 1 is "İki" or "Fav B". The catalogue plays on Return, Enter and Space and first stops the
  // stream and the timer; the favourites play on Return, ignore Space, and leave both running.
  const Case cases[] = {
      {true, Qt::Key_Return, {"clear opening", "wait 100", "play QRadyolar İki"}, true, true},
      {true, Qt::Key_Enter, {"clear opening", "wait 100", "play QRadyolar İki"}, true, true},
      {true, Qt::Key_Space, {"clear opening", "wait 100", "play QRadyolar İki"}, true, true},
      {true, Qt::Key_A, {}, false, false},
      {false, Qt::Key_Return, {"play QFavorilerim Fav B"}, false, false},
      {false, Qt::Key_Space, {}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.catalogue ? "catalogue " : "favourites ") + std::to_string(c.key));
    events.clear();
    // An earlier case may have stopped the stream and the timer, so each case starts them anew.
    StartStream();
    tLevel.start(60);
    QTableView* view = c.catalogue ? Grid : GridFavorilerim;
    (c.catalogue ? catalogue : favourites)->setCurrentPosition(1);
    QTest::keyClick(view, c.key);
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(AudioCalls(), c.stopsStream ? (Events{"Stop", "StreamFree 7"}) : Events{});
    EXPECT_EQ(tLevel.isActive(), !c.levelTickStopped);
  }
}

TEST_F(PlayTest, DoubleClickPlaysOnlyOnADataCell) {
  // On the header the two clicks sort the view, and nothing plays.
  QTest::mouseDClick(Grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                     QPoint(20, Grid->horizontalHeader()->height() / 2));
  // Three pixels above the bottom edge is below the last of the three rows.
  QTest::mouseDClick(Grid->viewport(), Qt::LeftButton, {},
                     QPoint(20, Grid->viewport()->height() - 3));
  EXPECT_EQ(events, Events{});
  EXPECT_TRUE(tLevel.isActive());

  // The double-click on the header may have changed the order, so the expected name is read from
  // the view.
  std::string shown = Grid->model()->index(2, 0).data().toString().toStdString();
  DoubleClick(Grid->viewport(), CellCentre(*Grid, 2));
  EXPECT_EQ(events, (Events{"clear opening", "wait 100", "play QRadyolar " + shown}));
  EXPECT_FALSE(tLevel.isActive());

  events.clear();
  tLevel.start(60);
  DoubleClick(GridFavorilerim->viewport(), CellCentre(*GridFavorilerim, 0));
  // Unlike Return, a double-click here clears and waits before it plays, yet the level timer goes
  // on.
  EXPECT_EQ(events, (Events{"clear opening", "wait 100", "play QFavorilerim Fav A"}));
  EXPECT_TRUE(tLevel.isActive());
}

TEST_F(PlayTest, EnterOnAnEmptyCatalogueStillStopsTheStream) {
  Type("nothing matches");
  QTest::keyClick(Grid, Qt::Key_Return);
  // The dash stands where the station name would be, as no row is current.
  EXPECT_EQ(events, (Events{"clear opening", "wait 100", "play QRadyolar -"}));
  EXPECT_EQ(AudioCalls(), (Events{"Stop", "StreamFree 7"}));
}

}  // namespace
}  // namespace mv::testing
