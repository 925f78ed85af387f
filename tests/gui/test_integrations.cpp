/*
 * Drives the real window through its outward links, the link of the playing station, the about box
 * and the level tick, and checks the width of a message box. Settings and station files are
 * written before Show, so that the window starts from them. The addresses the window opens collect
 * in m_edges.opener in the order of the clicks, and time moves only when a test sets or advances
 * m_edges.ticks. Boxes that block their caller are inspected and closed from a timer queued
 * beforehand.
 */
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "app/settings_record.h"
#include "base/file_io.h"
#include "catalogue/scrambler.h"
#include "catalogue/station_file.h"
#include "gui/window_fixture.h"
#include "window/message_boxes.h"

namespace mv::testing {
namespace {

using IntegrationsTest = WindowTest;

TEST_F(IntegrationsTest, LinkAddresses) {
  TSettingsRecord record;
  record.StationCode = "abc123";
  record.StationWeb = "www.radyoanadolu.com.tr";
  WriteSettings(record);
  TfrmMain& window = Show();
  window.sLinkClick();
  window.lWebSayfasiClick();
  window.lRadyoFacebookPaylasClick();
  window.lProgramFacebookPaylasClick();
  const std::vector<std::string> expected = {
      "http://www.radyoanadolu.com.tr",
      "http://radyo.example/web/abc123.htm",
      "http://share.example/sharer.php?u=http://radyo.example/web/abc123.htm",
      "http://share.example/sharer.php?u=http://radyo.example/player/",
  };
  EXPECT_EQ(m_edges.opener.Opened(), expected);
}

TEST_F(IntegrationsTest, StationLinksNeedAStationCode) {
  // No settings are written, so there is no station code. The programme's share link stays shut
  // too, although its address holds no code.
  TfrmMain& window = Show();
  QTest::mouseClick(window.Pages().lWebSayfasi(), Qt::LeftButton);
  QTest::mouseClick(window.Pages().lRadyoFacebookPaylas(), Qt::LeftButton);
  QTest::mouseClick(window.Pages().lProgramFacebookPaylas(), Qt::LeftButton);
  EXPECT_TRUE(m_edges.opener.Opened().empty());
}

// The link under the song shows the site of the station that plays, or nothing: never the
// service's host and port that stand in for a station without one.
TEST_F(IntegrationsTest, TheLinkShowsThePlayingStationsSiteOrNothing) {
  struct Case {
    const char* web;
    const char* shown;  // empty: no link
    const char* opened;
  };
  const Case cases[] = {
      {"www.radyoanadolu.com.tr", "radyoanadolu.com.tr", "http://www.radyoanadolu.com.tr"},
      {"https://ege.example.org/canli", "ege.example.org", "https://ege.example.org/canli"},
      {"", "", ""},
      {"radyo.example", "", ""},  // the service's host, set in for a station without a site
      {"127.0.0.1:8642", "", ""},
      {"javascript:alert(1)", "", ""},
  };
  std::vector<StationRecord> rows;
  for (const Case& c : cases) {
    StationRecord record;
    record.setText(StationField::kRadyoAdi, std::string("Radyo ") + c.web, 40);
    // The name is stored as it is, but the address and the site go in scrambled with the fixture's
    // keys, which the window must share to read them back.
    record.setText(StationField::kUrl,
                   ScrambleText("http://127.0.0.1:1/a", m_config.scrambleKeys()), 62);
    record.setText(StationField::kWeb, ScrambleText(c.web, m_config.scrambleKeys()), 62);
    rows.push_back(record);
  }
  StationRows stations(CatalogueShape());
  for (const StationRecord& row : rows) stations.append(row);
  WriteFileAtomically(DataFile("melodivanta.lst"), BuildStationFile(stations));
  TfrmMain& window = Show();
  EXPECT_FALSE(window.Bar().sLink()->isVisible()) << "nothing plays yet";
  QTest::mouseClick(window.Bar().lRadyoListesi(), Qt::LeftButton);
  QTableView* grid = window.Pages().Grid();
  for (int row = 0; row < static_cast<int>(std::size(cases)); ++row) {
    const Case& c = cases[row];
    SCOPED_TRACE(c.web);
    const QRect cell = grid->visualRect(grid->model()->index(row, 0));
    // The first click of a double-click makes the row current.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    // Stops here if the double-click did not choose this row; the link would otherwise be judged
    // against another station's case.
    ASSERT_EQ(window.Station().StationName, std::string("Radyo ") + c.web);
    ClickLabel* link = window.Bar().sLink();
    EXPECT_EQ(link->isVisible(), *c.shown != '\0');
    EXPECT_EQ(link->text().toStdString(), c.shown);
    // The opener keeps the addresses of earlier rows, so the click is judged by the growth of one
    // and by the last entry.
    const std::size_t opened = m_edges.opener.Opened().size();
    if (link->isVisible()) {
      QTest::mouseClick(link, Qt::LeftButton);
      ASSERT_EQ(m_edges.opener.Opened().size(), opened + 1);
      EXPECT_EQ(m_edges.opener.Opened().back(), c.opened);
    }
  }
}

TEST_F(IntegrationsTest, AboutBoxOpensAboveTheWindowAndEscapeClosesIt) {
  TfrmMain& window = Show();
  window.move(300, 400);
  QPoint aboutAt;
  bool wasVisible = false;
  // Queued before the box opens, because lBilgiClick returns only after the box is closed: the
  // timer fires inside the box's own event loop, notes its state and sends Escape.
  QTimer::singleShot(0, [&] {
    aboutAt = m_about->pos();
    wasVisible = m_about->isVisible();
    QTest::keyClick(m_about.get(), Qt::Key_Escape);
  });
  window.lBilgiClick();
  EXPECT_TRUE(wasVisible);
  // The box stands 10 pixels right of the window's left edge (300 + 10), its lower edge meeting
  // the window's top at 400.
  EXPECT_EQ(aboutAt, QPoint(310, 400 - m_about->height()));
  EXPECT_FALSE(m_about->isVisible());
}

TEST_F(IntegrationsTest, LevelTickRunsTheListeningClock) {
  TfrmMain& window = Show();
  // With the timer stopped, the tick runs only where the test calls it.
  window.LevelTimer().stop();
  EXPECT_EQ(window.LevelTimer().interval(), 60);
  // This count lies 4096 milliseconds before a 32-bit counter wraps to zero, so the first advance
  // below crosses the wrap.
  m_edges.ticks.Set(0xFFFFF000u);
  window.tLevelTimer();
  EXPECT_EQ(window.Bar().lDinlemeSuresi()->text(), QStringLiteral("00:00:00"));

  FakeStreamScript script;
  script.handle = 7;
  m_audio.ScriptStream("http://127.0.0.1:1/a", script);
  // The sound starts just before the wrap: the start is recorded then.
  OpenOnPlayer("http://127.0.0.1:1/a");
  window.tLevelTimer();
  // The clock takes 999 milliseconds as a second: 5994 / 999 = 6. The start and the present lie on
  // either side of the wrap, so the elapsed time must come from an unsigned 32-bit difference.
  m_edges.ticks.Advance(5994);
  window.tLevelTimer();
  EXPECT_EQ(window.Bar().lDinlemeSuresi()->text(), QStringLiteral("00:00:06"));
  // Brings the time since the start to 3596400 in all, and 3596400 / 999 = 3600 seconds, one full
  // hour.
  m_edges.ticks.Advance(3596400 - 5994);
  window.tLevelTimer();
  EXPECT_EQ(window.Bar().lDinlemeSuresi()->text(), QStringLiteral("01:00:00"));

  // Once closing, the tick does nothing.
  window.btnKapatClick();
  // One more clock second, which would show 01:00:01 if the tick still counted.
  m_edges.ticks.Advance(999);
  window.tLevelTimer();
  EXPECT_EQ(window.Bar().lDinlemeSuresi()->text(), QStringLiteral("01:00:00"));
}

// A short message keeps its box wide enough for the title bar to show the program's name whole.
TEST(MessageBoxesTest, AShortMessageLeavesRoomForTheWholeTitle) {
  QtMessageBoxes boxes;
  int width = 0;
  QString title;
  // Show blocks until the box is answered, so the measuring and the click on OK are queued first.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    width = box->width();
    title = box->windowTitle();
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
  });
  boxes.Show(nullptr, "Eklenen: 3", MessageBoxes::Icon::kNone);
  QFont bold = QApplication::font();
  bold.setBold(true);
  EXPECT_EQ(title, QStringLiteral("Melodivanta Player"));
  // The title is measured in bold, the wider case, with 150 pixels to spare beside it.
  EXPECT_GE(width, QFontMetrics(bold).horizontalAdvance(title) + 150);
}

}  // namespace
}  // namespace mv::testing
