/*
 * Feeds generated sines and silence to Spectrum::Compute and checks the bins it writes: their
 * height for a known amplitude, the spread into nearby bins, and the bin where a tone of a real
 * frequency lands.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

#include "playback/engine/spectrum.h"

namespace mv::engine {
namespace {

// The wave makes `bin` cycles over the kSize samples, so a whole number sits exactly on a bin
// centre and a fraction falls between two.
std::array<float, Spectrum::kSize> Sine(double bin, double amplitude) {
  std::array<float, Spectrum::kSize> s{};
  for (int i = 0; i < Spectrum::kSize; ++i) {
    s[static_cast<std::size_t>(i)] =
        static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * bin * i / Spectrum::kSize));
  }
  return s;
}

TEST(Spectrum, AFullScaleSineAtABinCentreGivesAHalf) {
  Spectrum spectrum;
  struct Case {
    double bin;
    double amplitude;
    float expected;
  } cases[] = {{10, 1.0, 0.5f}, {10, 0.5, 0.25f}, {100, 1.0, 0.5f}, {511, 1.0, 0.5f}};
  for (const Case& c : cases) {
    std::array<float, Spectrum::kBins> out{};
    spectrum.Compute(Sine(c.bin, c.amplitude), out);
    auto at = static_cast<std::size_t>(c.bin);
    EXPECT_NEAR(out[at], c.expected, 0.01) << c.bin;
    // The Hann window keeps the energy in the bin and its two neighbours.
    EXPECT_NEAR(out[at - 1], c.expected / 2, 0.01) << c.bin;
    // Three bins away is outside the window's spread, so almost nothing may leak there. The index
    // needs a bin of at least 3.
    EXPECT_LT(out[at - 3], 0.001) << c.bin;
  }
}

TEST(Spectrum, A440HzToneAt44100HzPeaksInBin10) {
  Spectrum spectrum;
  std::array<float, Spectrum::kBins> out{};
  spectrum.Compute(Sine(440.0 * Spectrum::kSize / 44100.0, 0.8), out);
  EXPECT_EQ(std::max_element(out.begin(), out.end()) - out.begin(), 10);
}

TEST(Spectrum, SilenceAndShortBuffers) {
  Spectrum spectrum;
  std::array<float, Spectrum::kSize> silence{};
  // Starts as ones so that the expected zeros prove Compute wrote them. Four bins are fewer than
  // kBins, so the output size has to limit the writing.
  std::array<float, 4> few{1, 1, 1, 1};
  spectrum.Compute(silence, few);
  EXPECT_EQ(few, (std::array<float, 4>{}));
}

}  // namespace
}  // namespace mv::engine
