/*
 * Checks that the dot shows only while recording is on, is red at its centre, and asks to stop on
 * a left click but not on a right one.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "window/recording_dot.h"

namespace mv {
namespace {

TEST(RecordingDot, RedWhileRecordingAndAClickAsksToStop) {
  QWidget bar;
  bar.resize(100, 30);
  auto* dot = new RecordingDot(&bar);
  dot->move(10, 10);
  bar.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
  // Checked after the bar is exposed, because a child of a hidden parent is invisible in any case.
  EXPECT_FALSE(dot->isVisible());

  dot->SetRecording(true);
  ASSERT_TRUE(dot->isVisible());
  const QColor centre = dot->grab().toImage().pixelColor(dot->width() / 2, dot->height() / 2);
  EXPECT_GT(centre.red(), 200);
  EXPECT_LT(centre.green(), 50);

  QSignalSpy stop(dot, &RecordingDot::StopAsked);
  QTest::mouseClick(dot, Qt::LeftButton, {}, dot->rect().center());
  EXPECT_EQ(stop.size(), 1);
  QTest::mouseClick(dot, Qt::RightButton, {}, dot->rect().center());
  EXPECT_EQ(stop.size(), 1);

  dot->SetRecording(false);
  EXPECT_FALSE(dot->isVisible());
}

}  // namespace
}  // namespace mv
