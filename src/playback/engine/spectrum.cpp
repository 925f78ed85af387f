/*
 * Windows a block of samples, runs FFmpeg's transform on it and writes the scaled magnitudes of
 * the lower half of the bins. The constructor prepares the window, the buffers and the transform,
 * which every Compute call then reuses.
 */
#include "playback/engine/spectrum.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <new>
#include <stdexcept>

namespace mv::engine {

Spectrum::Spectrum()
    : m_in(static_cast<AVComplexFloat*>(av_calloc(kSize, sizeof(AVComplexFloat)))),
      m_out(static_cast<AVComplexFloat*>(av_calloc(kSize, sizeof(AVComplexFloat)))) {
  if (!m_in || !m_out) {
    throw std::bad_alloc();
  }
  AVTXContext* tx = nullptr;
  float scale = 1.0f;
  if (av_tx_init(&tx, &m_fft, AV_TX_FLOAT_FFT, 0, kSize, &scale, 0) < 0) {
    throw std::runtime_error("the FFT cannot be set up");
  }
  m_tx.reset(tx);
  for (int i = 0; i < kSize; ++i) {
    // Dividing by kSize, not kSize - 1, puts the window's peak of 1 exactly at index 512.
    m_window[static_cast<std::size_t>(i)] =
        static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / kSize));
  }
}

void Spectrum::Compute(std::span<const float, kSize> samples, std::span<float> out) {
  for (std::size_t i = 0; i < kSize; ++i) {
    m_in[i] = AVComplexFloat{samples[i] * m_window[i], 0.0f};
  }
  m_fft(m_tx.get(), m_out.get(), m_in.get(), sizeof(AVComplexFloat));
  // A sine of amplitude A at a bin centre sums to A * N / 4 through the Hann window.
  constexpr float kScale = 2.0f / kSize;
  std::size_t n = std::min<std::size_t>(kBins, out.size());
  for (std::size_t k = 0; k < n; ++k) {
    // For amplitude 1 the bin holds 1024 / 4 = 256, and 256 * 2 / 1024 = 0.5.
    out[k] = std::hypot(m_out[k].re, m_out[k].im) * kScale;
  }
}

}  // namespace mv::engine
