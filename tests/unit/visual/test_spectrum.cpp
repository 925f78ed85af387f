#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "visual/osc_vis.h"

namespace mv {
namespace {

constexpr std::uint32_t kBlack = PixelOf(0x000000);
constexpr std::uint32_t kWhite = PixelOf(0xFFFFFF);
constexpr std::uint32_t kGreen = PixelOf(0x008000);

FftFrame Silence() {
  return FftFrame{};
}

// A value that comes out as `level` (the product is truncated, so aim half a pixel above).
float ValueFor(int level) {
  return (static_cast<float>(level) + 0.5f) / 500.0f;
}

// A frame whose band `band` (bin step 1) holds `value`.
FftFrame WithBand(int band, float value, FftFrame frame = Silence()) {
  frame[static_cast<std::size_t>(band + TSpectrum::kFirstBin)] = value;
  return frame;
}

// The main window's spectrum with the box it draws into, drawn at offsets 2, 2 as the tick does.
struct MainBox {
  TSpectrum spectrum = MainWindowSpectrum(97, 42);
  PixelBuffer box{97, 42};
  void Draw(const FftFrame& frame) { spectrum.Draw(box, frame, 2, 2); }
  // The rows of column x, top to bottom, as '#' white, 'g' green, '.' black.
  std::string Column(int x) const {
    std::string rows;
    for (int y = 0; y < box.Height(); ++y) {
      const std::uint32_t p = box.Pixel(x, y);
      rows += p == kWhite ? '#' : p == kGreen ? 'g' : p == kBlack ? '.' : '?';
    }
    return rows;
  }
};

// Column text of a band on the main window: `mark` at row 44 - peak when visible, white from
// row 44 - bar down.
std::string ExpectedColumn(int bar, int peak) {
  std::string rows(42, '.');
  if (peak >= 3 && peak <= 44) rows[static_cast<std::size_t>(44 - peak)] = 'g';
  for (int y = std::max(0, 44 - bar); y < 42; ++y) rows[static_cast<std::size_t>(y)] = '#';
  return rows;
}

TEST(Spectrum, ValuesBecomeTruncatedLevelsCappedAtTheMaximum) {
  struct Case {
    float value;
    std::int32_t maxLevel;
    std::int32_t level;
  } cases[] = {
      {0.0625f, 100, 31},
      {0.12f, 100, 59},  // 0.119999997 * 500 is just below 60
      {0.125f, 100, 62},
      {0.125f, 60, 60},
      {-0.0625f, 100, 31},
      {0.0019f, 100, 0},
      {1e30f, 60, 60},
      {std::numeric_limits<float>::infinity(), 60, 60},
      {-std::numeric_limits<float>::infinity(), 60, 60},
      {std::numeric_limits<float>::quiet_NaN(), 60, 0},
  };
  for (const Case& c : cases) {
    TSpectrum spectrum(97, 42);
    spectrum.MaxLevel = c.maxLevel;
    PixelBuffer target(97, 42);
    spectrum.Draw(target, WithBand(3, c.value), 0, 0);
    EXPECT_EQ(spectrum.BarLevels[3], c.level) << c.value;
    EXPECT_EQ(spectrum.PeakLevels[3], c.level) << c.value;
  }
}

TEST(Spectrum, TheFirstFiveBinsAndTheSpareValueAreNeverRead) {
  TSpectrum spectrum(97, 42);
  PixelBuffer target(97, 42);
  FftFrame frame{};
  for (int i = 0; i < TSpectrum::kFirstBin; ++i) frame[static_cast<std::size_t>(i)] = 1.0f;
  frame[512] = 1.0f;
  spectrum.BinStep = 3;  // the last band reads bin 389
  spectrum.Draw(target, frame, 0, 0);
  for (std::int32_t level : spectrum.BarLevels) EXPECT_EQ(level, 0);

  // A step that would reach past the 512 values reads silence there.
  spectrum.BinStep = 4;
  frame.fill(0.5f);
  spectrum.Draw(target, frame, 0, 0);
  EXPECT_EQ(spectrum.BarLevels[126], 100);  // bin 509
  EXPECT_EQ(spectrum.BarLevels[127], 0);    // bin 513 does not exist
}

TEST(Spectrum, MainWindowBarCoversItsThreeColumnsMinusTheTwoRowsBelowTheBox) {
  // Level 31 from 0.0625, 59 from 0.12, 60 from 0.125 (capped), and the low levels that vanish
  // below the edge.
  struct Case {
    float value;
    int level;
  } cases[] = {{0.0625f, 31},    {0.12f, 59},      {0.125f, 60},      {ValueFor(1), 1},
               {ValueFor(2), 2}, {ValueFor(3), 3}, {ValueFor(44), 44}};
  for (const Case& c : cases) {
    MainBox main;
    main.Draw(WithBand(5, c.value));
    ASSERT_EQ(main.spectrum.BarLevels[5], c.level);
    // The mark lies on the bar's top row, so the bar covers it.
    const std::string expected = ExpectedColumn(c.level, -1);
    for (int x = 22; x <= 24; ++x) EXPECT_EQ(main.Column(x), expected) << c.value << " x " << x;
    EXPECT_EQ(main.Column(21), std::string(42, '.'));
    EXPECT_EQ(main.Column(25), std::string(42, '.'));
  }
}

// The window repaints the box only for a frame whose picture differs from the one shown.
TEST(Spectrum, DrawReportsWhetherTheTargetChanged) {
  TSpectrum spectrum = MainWindowSpectrum(97, 42);
  PixelBuffer box{97, 42};
  EXPECT_FALSE(spectrum.Draw(box, Silence(), 2, 2));
  EXPECT_TRUE(spectrum.Draw(box, WithBand(0, ValueFor(25)), 2, 2));
  EXPECT_FALSE(spectrum.Draw(box, WithBand(0, ValueFor(25)), 2, 2));
  int changedFrames = 0;
  for (int i = 0; i < 20; ++i) {
    if (spectrum.Draw(box, Silence(), 2, 2)) ++changedFrames;
  }
  // The bar is down after 3 frames; the mark, 2 pixels a frame, leaves the box on the 12th.
  EXPECT_EQ(changedFrames, 12);
  EXPECT_EQ(spectrum.PeakLevels[0], 0);
  EXPECT_FALSE(spectrum.Draw(box, Silence(), 2, 2));

  PixelBuffer other{97, 42};
  other.SetPixel(5, 5, kWhite);
  EXPECT_TRUE(spectrum.Draw(other, Silence(), 2, 2));
  EXPECT_EQ(other.Pixel(5, 5), kBlack);
}

TEST(Spectrum, BarsFallTenAndMarksTwoPerFrameNeitherBelowZero) {
  MainBox main;
  main.Draw(WithBand(0, ValueFor(25)));
  struct Step {
    int bar;
    int peak;
  } steps[] = {{15, 23}, {5, 21}, {0, 19}, {0, 17}};
  for (const Step& step : steps) {
    main.Draw(Silence());
    EXPECT_EQ(main.spectrum.BarLevels[0], step.bar);
    EXPECT_EQ(main.spectrum.PeakLevels[0], step.peak);
    // Once the bar has fallen, the green mark shows above it.
    EXPECT_EQ(main.Column(2), ExpectedColumn(step.bar, step.peak));
  }
  for (int i = 0; i < 10; ++i) main.Draw(Silence());
  EXPECT_EQ(main.spectrum.PeakLevels[0], 0);
  EXPECT_EQ(main.Column(2), std::string(42, '.'));

  // A rising value lifts bar and mark at once.
  main.Draw(WithBand(0, 0.0625f));
  EXPECT_EQ(main.spectrum.BarLevels[0], 31);
  EXPECT_EQ(main.spectrum.PeakLevels[0], 31);
}

TEST(Spectrum, OnlyTheFirstTwentyFourBandsShowInTheMainBox) {
  MainBox main;
  FftFrame loud;
  loud.fill(1.0f);
  main.Draw(loud);
  for (int x = 0; x < 97; ++x) {
    // Band i covers columns 2 + 4i to 4 + 4i; the columns between bands stay black.
    const bool inBar = x >= 2 && (x - 2) % 4 != 3 && (x - 2) / 4 <= 23;
    EXPECT_EQ(main.Column(x), inBar ? std::string(42, '#') : std::string(42, '.')) << x;
  }
  // The bands beyond the box are still computed.
  EXPECT_EQ(main.spectrum.BarLevels[24], 60);
  EXPECT_EQ(main.spectrum.BarLevels[128], 60);
}

TEST(Spectrum, LineModeDrawsOneColumnPerBandWithAPeakPixelInTheBarColour) {
  TSpectrum spectrum(20, 20);  // the defaults: lines, white, falling 3 and 1 per frame
  PixelBuffer target(20, 20);
  FftFrame frame = WithBand(0, ValueFor(10));
  frame = WithBand(1, ValueFor(5), frame);
  spectrum.Draw(target, frame, 0, 0);
  spectrum.Draw(target, Silence(), 0, 0);  // bars 7 and 2, marks 9 and 4
  auto column = [&](int x) {
    std::string rows;
    for (int y = 0; y < 20; ++y) rows += target.Pixel(x, y) == kWhite ? '#' : '.';
    return rows;
  };
  // A line of level L covers rows 21 - L to 20, so L - 1 rows show; the mark is row 20 - peak.
  EXPECT_EQ(column(0), "...........#..######");
  EXPECT_EQ(column(1), "................#..#");
  EXPECT_EQ(column(2), std::string(20, '.'));
}

TEST(Spectrum, AnUnknownModeDrawsNothingButKeepsTheLevels) {
  TSpectrum spectrum(20, 20);
  spectrum.DrawMode = 2;
  PixelBuffer target(20, 20);
  spectrum.Draw(target, WithBand(0, ValueFor(10)), 0, 0);
  EXPECT_EQ(spectrum.BarLevels[0], 10);
  for (int y = 0; y < 20; ++y) EXPECT_EQ(target.Pixel(0, y), kBlack);
}

TEST(Spectrum, WithoutClearingFramesAccumulate) {
  MainBox main;
  main.spectrum.ClearEachFrame = false;
  main.spectrum.UseBackdrop = true;  // ignored without clearing
  main.spectrum.BackdropBitmap.FillRect(0, 0, 97, 42, PixelOf(0x0000FF));
  main.Draw(WithBand(0, 0.0625f));
  main.Draw(Silence());
  // The first frame's bar stays, with the fallen mark (29) drawn over it.
  EXPECT_EQ(main.Column(2), ".............##g##########################");
  EXPECT_EQ(main.box.Pixel(50, 0), kBlack);
}

TEST(Spectrum, TheBackdropShowsUnderTheBands) {
  MainBox main;
  main.spectrum.UseBackdrop = true;
  const std::uint32_t red = PixelOf(0x0000FF);
  main.spectrum.BackdropBitmap.FillRect(0, 0, 97, 42, red);
  main.spectrum.BackdropBitmap.SetPixel(50, 20, kGreen);
  main.Draw(WithBand(0, 0.0625f));
  EXPECT_EQ(main.box.Pixel(2, 30), kWhite);
  EXPECT_EQ(main.box.Pixel(2, 0), red);
  EXPECT_EQ(main.box.Pixel(5, 30), red);
  EXPECT_EQ(main.box.Pixel(50, 20), kGreen);
}

TEST(Spectrum, TheCopyAlwaysGoesToTheTargetsCorner) {
  TSpectrum spectrum(10, 10);
  spectrum.BackgroundColor = 0x123456;
  PixelBuffer smaller(4, 4);
  spectrum.Draw(smaller, Silence(), 5, 5);
  EXPECT_EQ(smaller.Pixel(3, 3), PixelOf(0x123456));
  PixelBuffer larger(12, 12);
  spectrum.Draw(larger, Silence(), 0, 0);
  EXPECT_EQ(larger.Pixel(9, 9), PixelOf(0x123456));
  EXPECT_EQ(larger.Pixel(10, 10), kBlack);
}

TEST(Spectrum, ColoursOfTheSkinBecomePixels) {
  EXPECT_EQ(PixelOf(0x0000FF), 0xFFFF0000u);  // red
  EXPECT_EQ(PixelOf(0x008000), 0xFF008000u);  // green
  EXPECT_EQ(PixelOf(0xFF0000), 0xFF0000FFu);  // blue
  EXPECT_EQ(PixelOf(0xAB123456), 0xFF563412u);
}

}  // namespace
}  // namespace mv
