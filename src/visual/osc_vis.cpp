#include "visual/osc_vis.h"

#include <cmath>

namespace mv {

TSpectrum::TSpectrum(int width, int height)
    : FrameBitmap(width, height), BackdropBitmap(width, height) {}

std::int32_t TSpectrum::LevelOf(const FftFrame& frame, int band) const {
  // A bin step that reaches past the 512 values reads silence instead of memory that is not there.
  const long long index = static_cast<long long>(band) * BinStep + kFirstBin;
  if (index < 0 || index >= 512) {
    return 0;
  }
  // The product is exact in double precision and is truncated, never rounded: the nearest float
  // to 0.12 gives 59.
  const double product =
      static_cast<double>(std::fabs(frame[static_cast<std::size_t>(index)])) * 500.0;
  if (std::isnan(product)) {
    return 0;
  }
  if (product >= static_cast<double>(MaxLevel)) {
    return MaxLevel;
  }
  return static_cast<std::int32_t>(product);
}

bool TSpectrum::Draw(PixelBuffer& target, FftFrame frame, int x, int y) {
  const int width = FrameBitmap.Width();
  const int height = FrameBitmap.Height();
  if (ClearEachFrame) {
    FrameBitmap.FillRect(0, 0, width, height, PixelOf(BackgroundColor));
    if (UseBackdrop) {
      FrameBitmap.CopyFrom(BackdropBitmap);
    }
  }
  const int bottom = y + height;
  for (int band = 0; band < kBands; ++band) {
    const std::int32_t level = LevelOf(frame, band);
    std::int32_t& peak = PeakLevels[static_cast<std::size_t>(band)];
    std::int32_t& bar = BarLevels[static_cast<std::size_t>(band)];
    peak = level >= peak ? level : peak - PeakDecay;
    bar = level >= bar ? level : bar - BarDecay;
    if (peak < 0) {
      peak = 0;
    }
    if (bar < 0) {
      bar = 0;
    }
    if (DrawMode == 0) {
      DrawLines(band, x, bottom);
    } else if (DrawMode == 1) {
      DrawBars(band, x, bottom);
    }
  }
  return target.CopyFrom(FrameBitmap);
}

void TSpectrum::DrawLines(int band, int x, int bottom) {
  const std::uint32_t pixel = PixelOf(BarColor);
  const int column = x + band;
  const std::int32_t bar = BarLevels[static_cast<std::size_t>(band)];
  // A line from the bottom row up to the bar's level, the end point excluded.
  FrameBitmap.FillRect(column, bottom - bar + 1, column + 1, bottom + 1, pixel);
  if (ShowPeakMarks) {
    FrameBitmap.SetPixel(column, bottom - PeakLevels[static_cast<std::size_t>(band)], pixel);
  }
}

void TSpectrum::DrawBars(int band, int x, int bottom) {
  const int left = x + band * (BarWidth + 1);
  // The mark comes first, so a bar as high as its mark covers it.
  if (ShowPeakMarks) {
    const int row = bottom - PeakLevels[static_cast<std::size_t>(band)];
    FrameBitmap.FillRect(left, row, left + BarWidth, row + 1, PixelOf(PeakMarkColor));
  }
  FrameBitmap.FillRect(left, bottom - BarLevels[static_cast<std::size_t>(band)], left + BarWidth,
                       bottom, PixelOf(BarColor));
}

TSpectrum MainWindowSpectrum(int width, int height) {
  TSpectrum spectrum(width, height);
  spectrum.BackgroundColor = 0x000000;
  spectrum.MaxLevel = 60;
  spectrum.BarColor = 0xFFFFFF;
  spectrum.PeakMarkColor = 0x008000;
  spectrum.DrawMode = 1;
  spectrum.BinStep = 1;
  spectrum.PeakDecay = 2;
  spectrum.BarDecay = 10;
  spectrum.BarWidth = 3;
  spectrum.ShowPeakMarks = true;
  return spectrum;
}

}  // namespace mv
