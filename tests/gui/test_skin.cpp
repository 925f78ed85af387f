/*
 * Checks how the window looks and moves: its folded and unfolded places, the shape cut from the
 * background picture, the surfaces that drag it, its cursors and its plain-text labels. Tests that
 * only read a property make the window with Create; those that click, drag or measure places use
 * Show. Two tests need no window and work on pictures alone, one for the region built from the
 * removed runs and one for the see-through picture.
 */
#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

#include "gui/window_fixture.h"
#include "window/skin_region_qt.h"

namespace mv::testing {
namespace {

using SkinTest = WindowTest;

// Goes through the folded and unfolded heights by each control that switches them, and checks
// place and page after the switch.
TEST_F(SkinTest, FoldAndUnfold) {
  const QRect screen = ScreenArea();
  TfrmMain& window = Show();
  ASSERT_EQ(window.height(), 413);

  // From the design height the list label unfolds instead of folding.
  window.Pages().PageControl()->setCurrentIndex(2);
  QTest::mouseClick(window.Bar().lRadyoListesi(), Qt::LeftButton);
  // Both places keep the same corner: 425 - 420 leaves 5 pixels at the right, and 452 - 410 leaves
  // 42 below, as 164 - 122 does when folded.
  EXPECT_EQ(window.geometry(), QRect(screen.width() - 425, screen.height() - 452, 420, 410));
  // Unfolding by the list label goes to the first page, although page 2 was chosen before.
  EXPECT_EQ(window.Pages().PageControl()->currentIndex(), 0);

  QTest::mouseClick(window.Bar().lRadyoListesi(), Qt::LeftButton);
  EXPECT_EQ(window.geometry(), QRect(screen.width() - 425, screen.height() - 164, 420, 122));

  // Folding brings a dragged window back to the corner and keeps the page.
  window.move(100, 100);
  window.Pages().PageControl()->setCurrentIndex(1);
  QTest::mouseClick(window.Bar().lRadyoListesi(), Qt::LeftButton);
  window.move(100, 100);
  // The unfolding two lines up went to page 0, so page 1 is chosen again; otherwise folding could
  // not be seen to keep it.
  window.Pages().PageControl()->setCurrentIndex(1);
  QTest::mouseClick(window.Pages().btYukari(), Qt::LeftButton);
  EXPECT_EQ(window.geometry(), QRect(screen.width() - 425, screen.height() - 164, 420, 122));
  EXPECT_EQ(window.Pages().PageControl()->currentIndex(), 1);

  // Unfolds once more, so that the closing label has something to fold.
  window.lRadyoListesiClick();
  QTest::mouseClick(window.Pages().iListeyiKapat(), Qt::LeftButton);
  EXPECT_EQ(window.height(), 122);
}

// Create is enough here: the mask is already set before the window is shown.
TEST_F(SkinTest, ShapeIsCutFromTheBackground) {
  TfrmMain& window = Create();
  const QRegion shape = window.mask();
  ASSERT_FALSE(shape.isEmpty());
  EXPECT_FALSE(shape.contains(QPoint(0, 0)));      // the key-coloured corner
  EXPECT_FALSE(shape.contains(QPoint(421, 100)));  // outside the frame
  EXPECT_TRUE(shape.contains(QPoint(5, 5)));
  EXPECT_TRUE(shape.contains(QPoint(210, 200)));
  EXPECT_TRUE(shape.contains(QPoint(12, 0)));  // the top edge past the rounded corner
  // Folding keeps the shape of the whole picture; the window's edges clip it.
  window.btYukariClick();
  EXPECT_EQ(window.mask(), shape);
}

// Builds the same shape a second, plain way, by starting from the full rectangle and taking away
// one run after the other.
TEST(SkinRegionQt, SameShapeAsSubtractingEveryRun) {
  const QImage picture(QStringLiteral(":/skin/background.png"));
  ASSERT_FALSE(picture.isNull());
  SkinRegion region = RegionOfPicture(picture);
  QRegion subtracted(0, 0, picture.width(), picture.height());
  for (const RegionRect& run : region.removed) {
    // Right and bottom lie one past the run, so their differences are its width and height.
    subtracted -= QRegion(run.left, run.top, run.right - run.left, run.bottom - run.top);
  }
  // Equal shapes, whatever the rectangles each is kept as.
  EXPECT_TRUE(ToQRegion(region).xored(subtracted).isEmpty());
  // Two empty regions would pass the comparison above as well.
  EXPECT_FALSE(ToQRegion(region).isEmpty());
}

// For Wayland, where no shape is cut: the key colour becomes see-through, the rest stays.
TEST(SkinPicture, WithoutAShapeTheKeyColourIsClearedAndTheRestKept) {
  // This format has no alpha channel, so the transparency found below can only come from the
  // conversion. Only the pixels (2,1) and (3,1) differ from the key colour.
  QImage picture(6, 3, QImage::Format_RGB32);
  picture.fill(QColor(255, 0, 255));
  picture.setPixelColor(2, 1, QColor(0, 0, 0));
  picture.setPixelColor(3, 1, QColor(10, 80, 200));
  const QImage cleared = ClearedOutsideShape(picture);
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const bool inside = y == 1 && (x == 2 || x == 3);
      EXPECT_EQ(cleared.pixelColor(x, y).alpha(), inside ? 255 : 0) << x << "," << y;
      if (inside) {
        EXPECT_EQ(cleared.pixelColor(x, y).rgb(), picture.pixelColor(x, y).rgb());
      }
    }
  }
  // The same on the real background: its corner is cleared and a point well inside stays opaque.
  EXPECT_EQ(ClearedOutsideShape(SkinBackground()).pixelColor(0, 0).alpha(), 0);
  EXPECT_EQ(ClearedOutsideShape(SkinBackground()).pixelColor(200, 200).alpha(), 255);
}

// The window moves once the pointer moved a few pixels with a button down; a click alone, or a
// tremble of a pixel, does not start a move.
TEST_F(SkinTest, AnyButtonDragsFromTheSixSurfacesOnceThePointerMoves) {
  TfrmMain& window = Show();
  QSignalSpy drags(&window, &TfrmMain::dragStarted);
  QWidget* surfaces[] = {window.findChild<QLabel*>(QStringLiteral("Image1")),
                         window.Bar().lmsgRadyoAdi(),
                         window.Bar().lmsgCalanSarki(),
                         window.Pages().pnlToolbar(),
                         window.Bar().PaintFrame(),
                         window.Bar().lDinlemeSuresi()};
  const QPoint start(3, 3);
  // Exactly the start distance away, so the test also fixes that reaching the distance is enough
  // and need not be exceeded.
  const QPoint far = start + QPoint(QApplication::startDragDistance(), 0);
  for (QWidget* surface : surfaces) {
    SCOPED_TRACE(surface->objectName().toStdString());
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
      int before = static_cast<int>(drags.count());
      // A whole click comes first: it must neither start a move nor leave a press behind that the
      // later moves would count from.
      QTest::mouseClick(surface, button, Qt::NoModifier, start);
      EXPECT_EQ(drags.count(), before);
      QTest::mousePress(surface, button, Qt::NoModifier, start);
      QTest::mouseMove(surface, start + QPoint(1, 0));
      EXPECT_EQ(drags.count(), before);
      QTest::mouseMove(surface, far);
      EXPECT_EQ(drags.count(), before + 1);
      // Still the same press, so moving on must not report a second start.
      QTest::mouseMove(surface, far + QPoint(5, 5));
      QTest::mouseRelease(surface, button, Qt::NoModifier, far);
      EXPECT_EQ(drags.count(), before + 1);
      // Moving without a button pressed is no drag.
      QTest::mouseMove(surface, start);
      // As far as the move that started the drag, but with the button up.
      QTest::mouseMove(surface, far);
      EXPECT_EQ(drags.count(), before + 1);
    }
  }
  QTest::mousePress(window.Bar().lKbps(), Qt::LeftButton);
  QTest::mouseMove(window.Bar().lKbps(), QPoint(40, 10));
  QTest::mouseRelease(window.Bar().lKbps(), Qt::LeftButton);
  // The six surfaces with two buttons each gave 6 x 2 = 12 drags; the press on lKbps, which is not
  // among them, added none.
  EXPECT_EQ(drags.count(), 12);
}

TEST_F(SkinTest, HandCursorOnTheTenLabelsAndTheUpdateButton) {
  TfrmMain& window = Create();
  QWidget* hands[] = {window.Bar().sLink(),
                      window.Bar().lRadyoListesi(),
                      window.Bar().lBilgi(),
                      window.Pages().iListeyiKapat(),
                      window.Pages().lWebSayfasi(),
                      window.Pages().lProgramFacebookPaylas(),
                      window.Pages().lRadyoFacebookPaylas(),
                      window.Pages().lFavorilerimeEkle(),
                      window.Pages().lFavorilerimdenCikar(),
                      window.Pages().lRadyoEkle(),
                      window.Pages().btnGuncelle()};
  for (QWidget* label : hands) {
    EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor) << label->objectName().toStdString();
  }
  // The casts give both entries one type, which the braced list needs for its element type to be
  // deduced.
  for (QWidget* picture : {static_cast<QWidget*>(window.Bar().btnKapat()),
                           static_cast<QWidget*>(window.Bar().btnMinimize())}) {
    EXPECT_EQ(picture->cursor().shape(), Qt::ArrowCursor) << picture->objectName().toStdString();
  }
}

// Station and song names come from outside. By default a QLabel guesses whether a text is rich
// text, and a name with tags in it would then be laid out as markup instead of shown as written.
TEST_F(SkinTest, OutsideTextIsPlain) {
  TfrmMain& window = Create();
  for (QLabel* label :
       {window.Bar().lmsgRadyoAdi(), window.Bar().lmsgCalanSarki(), window.Bar().lKbps(),
        static_cast<QLabel*>(window.Bar().sLink()), window.Pages().lRadyoSayisi()}) {
    EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
  }
}

}  // namespace
}  // namespace mv::testing
