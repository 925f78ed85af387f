#pragma once

#include <array>
#include <cstdint>

#include "visual/pixel_buffer.h"

namespace mv {

// The magnitudes of one 1024-sample FFT as the audio library hands them over: 512 values and one
// spare that the drawing never reads.
using FftFrame = std::array<float, 513>;

// The bar spectrum of the player bar. It turns one FFT frame into bars with falling peak marks,
// composes the picture in FrameBitmap and copies it to a target. The fields are plain settings
// that the owner sets after construction; drawing allocates nothing.
class TSpectrum {
 public:
  static constexpr int kBands = 129;
  // The first FFT bins hold the lowest frequencies, which carry little of the music: skipped.
  static constexpr int kFirstBin = 5;

  TSpectrum(int width, int height);

  // Composes one frame and copies it to `target` at 0,0. `x` and `y` shift the drawing inside
  // FrameBitmap, not the copy. Returns whether the target's pixels changed, so a caller repaints
  // only a new picture.
  bool Draw(PixelBuffer& target, FftFrame frame, int x, int y);

  PixelBuffer FrameBitmap;
  PixelBuffer BackdropBitmap;
  Colour BackgroundColor = 0x000000;
  std::int32_t MaxLevel = 100;
  Colour BarColor = 0xFFFFFF;
  Colour PeakMarkColor = 0x00FFFF;
  std::int32_t DrawMode = 0;  // 0 one vertical line per band, 1 bars, anything else draws nothing
  std::int32_t BinStep = 1;
  bool ClearEachFrame = true;
  bool UseBackdrop = false;
  std::int32_t PeakDecay = 1;
  std::int32_t BarDecay = 3;
  std::int32_t BarWidth = 5;
  bool ShowPeakMarks = true;
  std::array<std::int32_t, kBands> PeakLevels{};
  std::array<std::int32_t, kBands> BarLevels{};

 private:
  // The level, in pixels, that one FFT value reaches.
  std::int32_t LevelOf(const FftFrame& frame, int band) const;
  void DrawLines(int band, int x, int bottom);
  void DrawBars(int band, int x, int bottom);
};

// The spectrum of the main window's box (97 x 42): green peak marks over white bars 3 pixels
// wide, at most 60 pixels high, falling 10 pixels (bars) and 2 pixels (marks) per frame.
TSpectrum MainWindowSpectrum(int width, int height);

}  // namespace mv
