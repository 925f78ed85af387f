#include "app/alarm_tone.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace mv {
namespace {

struct Note {
  double startSeconds;
  double hertz;
};

// E5 then C5, the interval of a door chime.
constexpr Note kNotes[] = {{0.0, 659.25}, {0.55, 523.25}};
// A bell's partials relative to the note, and their weights: the octave and the twelfth give
// the chime its colour without the hardness of a square wave.
constexpr double kPartials[][2] = {{1.0, 1.0}, {2.0, 0.28}, {3.0, 0.08}};
constexpr double kAttackSeconds = 0.015;
constexpr double kDecaySeconds = 0.42;
// The cycle's last moments go to silence exactly, so the repeat starts from rest.
constexpr double kReleaseSeconds = 0.05;
constexpr double kPeak = 0.25;  // -12 dBFS

}  // namespace

std::vector<std::int16_t> AlarmChimeCycle() {
  const std::size_t frames = static_cast<std::size_t>(kChimeRate) * kChimeCycleMs / 1000;
  const double cycleSeconds = static_cast<double>(frames) / kChimeRate;
  std::vector<double> mono(frames, 0.0);
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kChimeRate;
    double sample = 0.0;
    for (const Note& note : kNotes) {
      const double age = t - note.startSeconds;
      if (age < 0.0) continue;
      const double attack = age < kAttackSeconds
                                ? 0.5 - 0.5 * std::cos(std::numbers::pi * age / kAttackSeconds)
                                : 1.0;
      const double envelope = attack * std::exp(-age / kDecaySeconds);
      for (const auto& [ratio, weight] : kPartials) {
        // Higher partials die sooner, as a struck bar's do.
        sample += weight * std::exp(-age * (ratio - 1.0) / kDecaySeconds) * envelope *
                  std::sin(2.0 * std::numbers::pi * note.hertz * ratio * age);
      }
    }
    const double left = cycleSeconds - t;
    if (left < kReleaseSeconds) sample *= left / kReleaseSeconds;
    mono[i] = sample;
  }
  double peak = 0.0;
  for (double s : mono) peak = std::max(peak, std::abs(s));
  const double scale = peak > 0.0 ? kPeak * 32767.0 / peak : 0.0;
  std::vector<std::int16_t> frames16(frames * kChimeChannels);
  for (std::size_t i = 0; i < frames; ++i) {
    const auto value = static_cast<std::int16_t>(std::lround(mono[i] * scale));
    for (int c = 0; c < kChimeChannels; ++c) frames16[i * kChimeChannels + c] = value;
  }
  return frames16;
}

}  // namespace mv
