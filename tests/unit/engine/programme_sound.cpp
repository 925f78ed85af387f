/*
 * Generates repeatable stereo test sound and measures loudness through libebur128, so tests can
 * set a level and check it with the same meter. Each frame's seeded white noise is filtered,
 * joined by a sine tone, shaped by a slow envelope, then scaled and clamped to 16 bits. Filter
 * state and tone phase carry over between frames, so these must be computed in order.
 */
#include "unit/engine/programme_sound.h"

#include <ebur128.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <random>

namespace mv::test {

std::vector<std::int16_t> ProgrammeSound(int freq, double seconds, double gainDb, unsigned seed) {
  constexpr std::array<double, 8> kNotes = {220.0, 247.0, 262.0, 294.0, 330.0, 349.0, 392.0, 440.0};
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> white(-1.0, 1.0);
  // Paul Kellet's pink filter.
  std::array<double, 7> b{};
  auto frames = static_cast<std::size_t>(seconds * freq);
  double scale = std::pow(10.0, gainDb / 20.0) * 32768.0;
  double phase = 0.0;
  std::vector<std::int16_t> pcm(frames * 2);
  for (std::size_t i = 0; i < frames; ++i) {
    double t = static_cast<double>(i) / freq;
    double w = white(random);
    b[0] = 0.99886 * b[0] + w * 0.0555179;
    b[1] = 0.99332 * b[1] + w * 0.0750759;
    b[2] = 0.96900 * b[2] + w * 0.1538520;
    b[3] = 0.86650 * b[3] + w * 0.3104856;
    b[4] = 0.55000 * b[4] + w * 0.5329522;
    b[5] = -0.7616 * b[5] - w * 0.0168980;
    double pink = (b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + w * 0.5362) * 0.11;
    // Set after the sum, so the next frame adds this frame's white noise, one sample late.
    b[6] = w * 0.115926;
    // The seed shifts the melody as well as the noise: with seed 1, time 0 gives index 1 (247 Hz),
    // and 3.5 s gives 8 % 8 = 0 (220 Hz).
    auto note = static_cast<std::size_t>(t * 2.0 + seed) % kNotes.size();
    // Accumulated rather than computed from t, so the sine stays continuous when the note changes.
    phase += 2.0 * std::numbers::pi * kNotes[note] / freq;
    double tone = 0.25 * std::sin(phase);
    double phrase =
        std::pow(10.0, (-3.0 + 3.0 * std::sin(2.0 * std::numbers::pi * t / 4.0)) / 20.0);
    double left = (pink * 0.7 + tone) * phrase * 0.3;
    double right = (pink * 0.6 + tone * 0.9) * phrase * 0.3;
    for (int c = 0; c < 2; ++c) {
      double v = std::clamp((c == 0 ? left : right) * scale, -32768.0, 32767.0);
      pcm[i * 2 + static_cast<std::size_t>(c)] = static_cast<std::int16_t>(std::lrint(v));
    }
  }
  return pcm;
}

Loudness MeasureLoudness(const std::vector<std::int16_t>& pcm, int freq, std::size_t from,
                         std::size_t to) {
  ebur128_state* meter =
      ebur128_init(2, static_cast<unsigned long>(freq), EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
  // The pointer skips interleaved samples, two per frame, while the count is in frames.
  ebur128_add_frames_short(meter, pcm.data() + from * 2, to - from);
  Loudness result{};
  ebur128_loudness_global(meter, &result.integratedLufs);
  double peak = 0.0;
  for (unsigned c = 0; c < 2; ++c) {
    double channel = 0.0;
    ebur128_true_peak(meter, c, &channel);
    peak = std::max(peak, channel);
  }
  result.truePeakDbtp = 20.0 * std::log10(peak);
  ebur128_destroy(&meter);
  return result;
}

}  // namespace mv::test
