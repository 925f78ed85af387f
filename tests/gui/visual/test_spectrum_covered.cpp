#include <QScreen>
#include <QTest>
#include <QWidget>
#include <cstdlib>

#include "visual_fixture.h"

namespace mv::testing {
namespace {

class CoveredSpectrumTest : public VisualTest {
 protected:
  void SetUp() override {
    if (std::getenv("MV_NO_X_SERVER") != nullptr) GTEST_SKIP() << "no X server";
  }
};

std::vector<float> FrameOfLevel(float value) {
  std::vector<float> frame(512, 0.0f);
  frame[TSpectrum::kFirstBin] = value;
  return frame;
}

// On a real X server: the moving spectrum reaches the screen, nothing of the rest of the window
// is painted for it, and while another window covers the player whole the tick rests and
// nothing is drawn; uncovered, it comes back at once.
TEST_F(CoveredSpectrumTest, NothingIsDrawnWhileAnotherWindowCoversThePlayer) {
  TfrmMain& window = ShowStation();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  SpectrumPaints paints(window);
  paints.AfterEachTick(
      [&](int tick) { m_audio.SetFft(kStream, FrameOfLevel(tick % 2 ? 0.03f : 0.0625f)); });
  Play();
  paints.Run(10);
  EXPECT_GE(paints.Frames(), paints.Ticks() - 1) << "uncovered";
  EXPECT_EQ(paints.RestOfTheWindow(), 0) << "uncovered";

  QWidget cover;
  cover.setWindowFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
  cover.setGeometry(window.frameGeometry().adjusted(-10, -10, 10, 10));
  cover.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !paints.View().Seen(); }, 5000)) << "covered";
  paints.Wait(600);
  EXPECT_LE(paints.Ticks(), 1) << "covered: the next tick finds it covered and rests";
  EXPECT_EQ(paints.Frames(), 0) << "covered";
  EXPECT_EQ(paints.RestOfTheWindow(), 0) << "covered";

  cover.hide();
  ASSERT_TRUE(QTest::qWaitFor([&] { return paints.View().Seen(); }, 5000)) << "uncovered again";
  paints.Run(5);
  EXPECT_GE(paints.Frames(), 4) << "uncovered again";
}

}  // namespace
}  // namespace mv::testing
