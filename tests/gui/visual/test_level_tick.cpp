#include <QCoreApplication>
#include <QLabel>
#include <QTest>

#include "app/tray_icon_data.h"
#include "visual/osc_vis.h"
#include "visual_fixture.h"
#include "window/player_bar.h"
#include "window/skin_widgets.h"

namespace mv::testing {
namespace {

using LevelTickTest = VisualTest;

std::vector<float> FrameWithBand(int band, float value) {
  std::vector<float> frame(512, 0.0f);
  frame[static_cast<std::size_t>(band + TSpectrum::kFirstBin)] = value;
  return frame;
}

// Rows of a column of the box as it is shown: '#' white, '.' black.
std::string ShownColumn(QWidget* box, int x) {
  const QImage image = box->grab().toImage();
  std::string rows;
  for (int y = 0; y < image.height(); ++y) {
    const QRgb p = image.pixel(x, y);
    rows += p == qRgb(255, 255, 255) ? '#' : p == qRgb(0, 0, 0) ? '.' : '?';
  }
  return rows;
}

TEST_F(LevelTickTest, TheSpectrumIsDrawnOnlyWhileTheStreamPlays) {
  TfrmMain& window = ShowStation();
  m_audio.SetFft(kStream, FrameWithBand(0, 0.0625f));
  window.tLevelTimer();
  EXPECT_EQ(window.Spectrum().BarLevels[0], 0);

  Play();
  window.tLevelTimer();
  EXPECT_EQ(window.Bar().PaintFrame()->pos(), QPoint(14, 29));
  // Level 31 at offsets 2, 2: rows 13 to 41 of columns 2 to 4 are white.
  const std::string bar = std::string(13, '.') + std::string(29, '#');
  EXPECT_EQ(ShownColumn(window.Bar().PaintFrame(), 2), bar);
  EXPECT_EQ(ShownColumn(window.Bar().PaintFrame(), 4), bar);
  EXPECT_EQ(ShownColumn(window.Bar().PaintFrame(), 5), std::string(42, '.'));

  // A stalled stream leaves the box alone; the clock still runs.
  m_audio.SetActive(kStream, BASS_ACTIVE_STALLED);
  m_audio.SetFft(kStream, FrameWithBand(0, 0.0f));
  m_edges.ticks.Advance(5994);
  window.tLevelTimer();
  EXPECT_EQ(window.Bar().lDinlemeSuresi()->text(), QStringLiteral("00:00:06"));
  EXPECT_EQ(window.Spectrum().BarLevels[0], 31);
  EXPECT_EQ(ShownColumn(window.Bar().PaintFrame(), 2), bar);

  // Playing again, the bar falls 10 pixels.
  Play();
  window.tLevelTimer();
  EXPECT_EQ(window.Spectrum().BarLevels[0], 21);
}

// The watchdog marks a station whose sound is missing; the name comes back once it plays.
TEST_F(LevelTickTest, TheStationNameComesBackWhenTheStreamPlaysAfterNoService) {
  TfrmMain& window = ShowStation();
  m_audio.SetActive(kStream, BASS_ACTIVE_STALLED);
  window.Player().Tick();
  window.TimerKontrolTimer();
  EXPECT_EQ(window.Bar().lmsgRadyoAdi()->text(), QStringLiteral("Servis Yok"));
  Play();
  window.Player().Tick();
  EXPECT_EQ(window.Bar().lmsgRadyoAdi()->text(), QStringLiteral("Radyo Deneme"));
}

// Every 15 s of playing, the player's slow cycle republishes the song line to the messenger, the
// address alternating; the tray tip had the title at once.
TEST_F(LevelTickTest, TheSlowCycleRepublishesTheSongLine) {
  TfrmMain& window = ShowStation();
  Play();
  m_audio.SetTags(kStream, BASS_TAG_META, {"StreamTitle='Sanatçı - Şarkı';"});
  m_audio.FireSync(kStream, BASS_SYNC_META);
  QCoreApplication::processEvents();
  ASSERT_EQ(window.Bar().lmsgCalanSarki()->text(), QStringLiteral("Sanatçı - Şarkı"));
  m_messenger.sent.clear();
  EXPECT_EQ(window.TrayData().tip, "Radyo Deneme - Sanatçı - Şarkı");
  // Play() ran the first playing tick; a station that just plays ticks once a second.
  constexpr int kTicksPerCycle = RadioPlayer::kSlowCycleMs / RadioPlayer::kSteadyTickMs + 1;
  for (int i = 2; i < kTicksPerCycle; ++i) window.Player().Tick();
  EXPECT_TRUE(m_messenger.sent.empty());

  // The first cycle sends the service's address, the next one the station's own.
  window.Player().Tick();
  ASSERT_EQ(m_messenger.sent.size(), 1u);
  EXPECT_EQ(SentText(0),
            Published("Radyo Deneme 95.6 (Ankara)", "Sanatçı - Şarkı - radyo.example"));
  for (int i = 0; i < kTicksPerCycle; ++i) window.Player().Tick();
  ASSERT_EQ(m_messenger.sent.size(), 2u);
  EXPECT_EQ(SentText(1),
            Published("Radyo Deneme 95.6 (Ankara)", "Sanatçı - Şarkı - www.radyodeneme.example"));
}

// The enabled tick comes only as often as something it shows changes, and not at all while the
// window is in the tray: a player resting there costs nothing.
TEST_F(LevelTickTest, TheTickComesOnlyWhenWhatItShowsChanges) {
  constexpr int kNever = 24 * 3600 * 1000;
  TfrmMain& window = ShowStation();
  Play();
  window.Player().Tick();
  window.tLevelTimer();
  EXPECT_TRUE(window.LevelTimer().isActive());
  EXPECT_EQ(window.LevelTimer().interval(), 60) << "playing";
  m_audio.SetActive(kStream, BASS_ACTIVE_STALLED);
  window.tLevelTimer();
  EXPECT_EQ(window.LevelTimer().interval(), 60) << "buffering";

  // The stream is gone; the clock counts on, changing every 999 ms.
  m_audio.SetActive(kStream, BASS_ACTIVE_STOPPED);
  m_edges.ticks.Advance(1400);
  window.tLevelTimer();
  EXPECT_EQ(window.Bar().lDinlemeSuresi()->text(), QStringLiteral("00:00:01"));
  EXPECT_EQ(window.LevelTimer().interval(), 600);
  m_edges.ticks.Advance(600);
  window.tLevelTimer();
  EXPECT_EQ(window.Bar().lDinlemeSuresi()->text(), QStringLiteral("00:00:02"));

  // To the tray: the next tick finds the window hidden and rests.
  Play();
  window.tLevelTimer();
  QTest::mouseClick(window.Bar().btnMinimize(), Qt::LeftButton);
  ASSERT_TRUE(m_edges.tray.iconShown);
  window.tLevelTimer();
  EXPECT_TRUE(window.LevelTimer().isActive());
  EXPECT_GT(window.LevelTimer().interval(), kNever) << "in the tray";
  m_edges.tray.mouse(kTrayLeftButtonDown);
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.LevelTimer().interval() == 60; }, 2000))
      << "shown again";

  // Stopped: no tick at all.
  QTest::mouseClick(window.Bar().PaintFrame(), Qt::LeftButton);
  EXPECT_FALSE(window.LevelTimer().isActive());
}

// The spectrum box as the level tick really drives it: each frame that differs from the last is
// shown once, an unchanged one not at all, nothing while the window is in the tray or minimised,
// and never anything of the window but the box.
TEST_F(LevelTickTest, TheSpectrumIsShownOnlyWhenItMovesAndCanBeSeen) {
  TfrmMain& window = ShowStation();
  SpectrumPaints paints(window);
  const std::vector<float> loud = FrameWithBand(0, 0.0625f);
  const std::vector<float> quiet = FrameWithBand(0, 0.03f);
  m_audio.SetFft(kStream, loud);
  Play();

  // Moving: every tick brings a new picture.
  paints.AfterEachTick([&](int tick) { m_audio.SetFft(kStream, tick % 2 ? quiet : loud); });
  paints.Run(10);
  EXPECT_GE(paints.Frames(), paints.Ticks() - 1) << "moving";
  EXPECT_LE(paints.Frames(), paints.Ticks() + 1) << "moving";
  EXPECT_EQ(paints.RestOfTheWindow(), 0) << "moving";

  // Still: the bars stand, nothing new is shown.
  paints.AfterEachTick([&](int) { m_audio.SetFft(kStream, loud); });
  paints.Run(3);
  paints.Run(10);
  EXPECT_EQ(paints.Frames(), 0) << "still";

  // In the tray, and minimised: the tick rests, whatever the sound does.
  paints.AfterEachTick([&](int tick) { m_audio.SetFft(kStream, tick % 2 ? quiet : loud); });
  QTest::mouseClick(window.Bar().btnMinimize(), Qt::LeftButton);
  ASSERT_FALSE(window.isVisible());
  paints.Wait(600);
  EXPECT_LE(paints.Ticks(), 1) << "in the tray: the next tick finds it hidden and rests";
  EXPECT_EQ(paints.Frames(), 0) << "in the tray";
  m_edges.tray.mouse(kTrayLeftButtonDown);
  paints.Run(3);
  EXPECT_GE(paints.Frames(), 1) << "back from the tray";
  window.showMinimized();
  paints.Wait(600);
  EXPECT_LE(paints.Ticks(), 1) << "minimised";
  EXPECT_LE(paints.Frames(), 1) << "minimised";
}

// The idle picture (a station's logo) fills the box while no bar shows, and gives way to them.
TEST_F(LevelTickTest, TheIdlePictureShowsWhileNoBarDoes) {
  TfrmMain& window = ShowStation();
  QWidget* box = window.Bar().PaintFrame();
  QImage logo(20, 20, QImage::Format_RGB32);
  logo.fill(Qt::red);
  box->findChild<SpectrumView*>()->SetIdlePicture(logo);
  const QPoint middle(box->width() / 2, box->height() / 2);
  EXPECT_EQ(box->grab().toImage().pixel(middle), qRgb(255, 0, 0)) << "stopped";

  m_audio.SetFft(kStream, FrameWithBand(0, 0.0625f));
  Play();
  window.tLevelTimer();
  const QImage shown = box->grab().toImage();
  EXPECT_EQ(ShownColumn(box, 2), std::string(13, '.') + std::string(29, '#')) << "playing";
  EXPECT_EQ(shown.pixel(middle), qRgb(0, 0, 0)) << "playing";
}

TEST_F(LevelTickTest, NothingRunsOnceTheProgramIsClosing) {
  TfrmMain& window = ShowStation();
  Play();
  window.btnKapatClick();
  m_audio.SetActive(kStream, BASS_ACTIVE_PLAYING);
  m_audio.SetFft(kStream, FrameWithBand(0, 0.0625f));
  window.tLevelTimer();
  EXPECT_EQ(window.Spectrum().BarLevels[0], 0);
}

}  // namespace
}  // namespace mv::testing
