#pragma once

#include <array>
#include <span>
#include <memory>

#include "playback/engine/ffmpeg_ptr.h"

namespace mv::engine {

// Magnitudes of a Hann-windowed 1024-point FFT, scaled so that a full-scale sine at the centre
// of a bin gives 0.5 in that bin. Not thread-safe: one caller at a time.
class Spectrum {
 public:
  static constexpr int kSize = 1024;
  static constexpr int kBins = kSize / 2;

  Spectrum();

  // `samples`: the last kSize mono samples, full scale ±1. Writes min(kBins, out.size()) values.
  void Compute(std::span<const float, kSize> samples, std::span<float> out);

 private:
  TxPtr m_tx;
  av_tx_fn m_fft = nullptr;
  std::array<float, kSize> m_window{};
  // FFmpeg's SIMD code needs its own aligned allocations.
  std::unique_ptr<AVComplexFloat[], AvFreer> m_in;
  std::unique_ptr<AVComplexFloat[], AvFreer> m_out;
};

}  // namespace mv::engine
