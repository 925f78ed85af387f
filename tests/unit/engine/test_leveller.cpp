#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "playback/engine/leveller.h"
#include "unit/engine/programme_sound.h"

namespace mv::engine {
namespace {

using test::MeasureLoudness;
using test::ProgrammeSound;

constexpr int kFreq = 44100;
// What a decoder hands over at a time: one MP3 frame.
constexpr std::size_t kChunkFrames = 1152;

struct Levelled {
  std::vector<std::int16_t> out;
  std::vector<double> gainsDb;  // after each chunk
};

// Feeds `in` as a decoder would, chunk by chunk; `during` runs before each chunk with the
// frames fed so far.
template <typename During>
Levelled Feed(Leveller& leveller, const std::vector<std::int16_t>& in, During during) {
  Levelled run;
  for (std::size_t at = 0; at < in.size(); at += kChunkFrames * 2) {
    during(at / 2);
    std::vector<std::int16_t> chunk(
        in.begin() + static_cast<std::ptrdiff_t>(at),
        in.begin() + static_cast<std::ptrdiff_t>(std::min(in.size(), at + kChunkFrames * 2)));
    leveller.Process(chunk);
    run.out.insert(run.out.end(), chunk.begin(), chunk.end());
    run.gainsDb.push_back(leveller.GainDb());
  }
  return run;
}

Levelled Feed(Leveller& leveller, const std::vector<std::int16_t>& in) {
  return Feed(leveller, in, [](std::size_t) {});
}

std::size_t Seconds(double s) {
  return static_cast<std::size_t>(s * kFreq);
}

// The programme's level, as the station's own loudness, in each case.
class LevelsEveryStation : public ::testing::TestWithParam<double> {};

TEST_P(LevelsEveryStation, ToTheTargetWithinTenSecondsAndFromTheRememberedGainAtOnce) {
  double stationLufs = GetParam();
  std::vector<std::int16_t> in = ProgrammeSound(kFreq, 16.0, 0.0);
  double own = MeasureLoudness(in, kFreq, 0, in.size() / 2).integratedLufs;
  in = ProgrammeSound(kFreq, 16.0, stationLufs - own);
  ASSERT_NEAR(MeasureLoudness(in, kFreq, 0, in.size() / 2).integratedLufs, stationLufs, 0.3);

  Leveller first(kFreq, 2, true, 0.0);
  Levelled run = Feed(first, in);
  // Heard within 1.5 LU of the aim from ten seconds on: the quietest stations, 12 dB to make
  // up at a few dB a second, arrive last.
  test::Loudness settled = MeasureLoudness(run.out, kFreq, Seconds(10), Seconds(15.9));
  EXPECT_NEAR(settled.integratedLufs, Leveller::kTargetLufs, 1.5);
  EXPECT_LE(settled.truePeakDbtp, Leveller::kCeilingDbtp + 0.2);
  EXPECT_LE(MeasureLoudness(run.out, kFreq, 0, Seconds(15.9)).truePeakDbtp,
            Leveller::kCeilingDbtp + 0.2);
  EXPECT_NEAR(first.GainDb(), Leveller::kTargetLufs - stationLufs, 1.0);
  // Never faster than the fastest rate over any two seconds of audio (it moves in steps, a
  // few a second).
  std::size_t twoSeconds = 2 * kFreq / kChunkFrames;
  for (std::size_t i = twoSeconds; i < run.gainsDb.size(); ++i) {
    EXPECT_LE(std::abs(run.gainsDb[i] - run.gainsDb[i - twoSeconds]),
              Leveller::kMaxRateDbPerSecond * 2.5)
        << "at chunk " << i;
  }

  // A second play starts at the gain the first ended with: right from its first second.
  std::vector<std::int16_t> later = ProgrammeSound(kFreq, 4.0, stationLufs - own, 2);
  Leveller second(kFreq, 2, true, first.GainDb());
  Levelled again = Feed(second, later);
  for (auto [from, to] : {std::pair{0.0, 1.0}, {1.0, 3.9}}) {
    EXPECT_NEAR(
        MeasureLoudness(again.out, kFreq, Seconds(from), Seconds(to)).integratedLufs,
        MeasureLoudness(later, kFreq, Seconds(from), Seconds(to)).integratedLufs + first.GainDb(),
        0.5)
        << from << " s to " << to << " s";
  }
}

INSTANTIATE_TEST_SUITE_P(Stations, LevelsEveryStation,
                         ::testing::Values(-10.0, -14.0, -20.0, -26.0, -30.0));

// A beat: 100 ms of loud noise at the start of every beat, the rest 10 dB under it. Stereo at
// kFreq, scaled to `lufs`.
std::vector<std::int16_t> Beat(double beatSeconds, double seconds, double lufs) {
  const auto frames = static_cast<std::size_t>(seconds * kFreq);
  const auto beat = static_cast<std::size_t>(beatSeconds * kFreq);
  std::vector<double> wave(frames * 2);
  std::uint32_t noise = 12345;
  for (std::size_t i = 0; i < frames; ++i) {
    const double level = i % beat < kFreq / 10 ? 1.0 : std::pow(10.0, -10.0 / 20.0);
    for (int c = 0; c < 2; ++c) {
      noise = noise * 1664525u + 1013904223u;
      wave[i * 2 + c] = level * (static_cast<double>(noise >> 8) / (1 << 24) - 0.5);
    }
  }
  auto scaled = [&](double gain) {
    std::vector<std::int16_t> pcm(wave.size());
    for (std::size_t i = 0; i < wave.size(); ++i) {
      pcm[i] = static_cast<std::int16_t>(std::lround(wave[i] * gain * 32767.0));
    }
    return pcm;
  };
  const double own = MeasureLoudness(scaled(1.0), kFreq, 0, frames).integratedLufs;
  return scaled(std::pow(10.0, (lufs - own) / 20.0));
}

// Music whose beat the measuring period divides is heard as loud as it is: a measure taken at
// the same point of every beat would find only the quiet between the beats (5 LU too loud).
TEST(Leveller, MeasuresABeatAtEveryPointOfIt) {
  for (double beatsPerMinute : {150.0, 100.0, 75.0, 120.0}) {
    const std::vector<std::int16_t> in = Beat(60.0 / beatsPerMinute, 20.0, -20.0);
    Leveller leveller(kFreq, 2, true, 0.0);
    const Levelled run = Feed(leveller, in);
    EXPECT_NEAR(MeasureLoudness(run.out, kFreq, Seconds(12), Seconds(19.9)).integratedLufs,
                Leveller::kTargetLufs, 1.0)
        << beatsPerMinute << " beats a minute";
  }
}

TEST(Leveller, HoldsItsGainThroughSilenceAndPauses) {
  std::vector<std::int16_t> in = ProgrammeSound(kFreq, 32.0, 0.0);
  // The station's gain, as a first play without silence ends with it.
  Leveller first(kFreq, 2, true, 0.0);
  Feed(first, in);
  // 5 s of dead air from 12 s, then pauses of 0.8 s every 3 s from 20 s.
  std::fill(in.begin() + Seconds(12) * 2, in.begin() + Seconds(17) * 2, 0);
  for (double pause = 20.0; pause + 0.8 < 32.0; pause += 3.0) {
    std::fill(in.begin() + Seconds(pause) * 2, in.begin() + Seconds(pause + 0.8) * 2, 0);
  }
  Leveller leveller(kFreq, 2, true, first.GainDb());
  Levelled run = Feed(leveller, in);
  auto gainAt = [&](double s) { return run.gainsDb[Seconds(s) / kChunkFrames]; };
  // The gain follows the programme's phrases a little: the range it kept before the silence.
  double low = gainAt(2.0), high = low;
  for (double s = 2.0; s < 12.0; s += 0.05) {
    low = std::min(low, gainAt(s));
    high = std::max(high, gainAt(s));
  }
  // Still through the dead air once it is known for silence, and no rise after it or after
  // any pause: the silence is not chased.
  EXPECT_NEAR(gainAt(12.5), gainAt(16.9), 1e-9);
  for (double s = 12.0; s < 32.0; s += 0.05) {
    EXPECT_GE(gainAt(s), low - 0.5) << "at " << s << " s";
    EXPECT_LE(gainAt(s), high + 0.5) << "at " << s << " s";
  }
}

TEST(Leveller, OffLeavesEveryFrameAsItCameAndOnOffLosesNone) {
  std::vector<std::int16_t> in = ProgrammeSound(kFreq, 6.0, 10.0);
  Leveller off(kFreq, 2, false, 12.0);
  EXPECT_EQ(Feed(off, in).out, in);
  EXPECT_DOUBLE_EQ(off.GainDb(), 12.0);

  // Switched on at 1 s and off at 3 s: every frame comes out once, in order, and once settled
  // back at unity the frames are the input's own again.
  Leveller toggled(kFreq, 2, false, 0.0);
  Levelled run = Feed(toggled, in, [&](std::size_t fed) {
    if (fed >= Seconds(1) && fed < Seconds(3)) {
      toggled.SetEnabled(true);
    } else if (fed >= Seconds(3)) {
      toggled.SetEnabled(false);
    }
  });
  ASSERT_EQ(run.out.size(), in.size());
  std::size_t settled = Seconds(4) * 2;
  EXPECT_TRUE(std::equal(run.out.begin() + static_cast<std::ptrdiff_t>(settled), run.out.end(),
                         in.begin() + static_cast<std::ptrdiff_t>(settled)));
  EXPECT_TRUE(std::equal(run.out.begin(), run.out.begin() + Seconds(1) * 2, in.begin()));
  EXPECT_LT(toggled.GainDb(), 0.0);  // it heard a loud station and keeps what it learned
}

TEST(Leveller, LimitsTruePeaksOfALoudStationBoosted) {
  // A loud station at the highest gain, before the gain has come down: the limiter alone
  // keeps it from clipping.
  std::vector<std::int16_t> in = ProgrammeSound(kFreq, 2.0, 8.0);
  Leveller leveller(kFreq, 2, true, Leveller::kMaxGainDb);
  Levelled run = Feed(leveller, in);
  test::Loudness out = MeasureLoudness(run.out, kFreq, 0, run.out.size() / 2);
  EXPECT_LE(out.truePeakDbtp, Leveller::kCeilingDbtp + 0.2);
  EXPECT_EQ(std::count_if(run.out.begin(), run.out.end(),
                          [](std::int16_t s) { return s == 32767 || s == -32768; }),
            0);
  // The frames come out late by the look-ahead, not lost.
  EXPECT_EQ(run.out.size(), in.size() - leveller.LatencyFrames() * 2);
}

}  // namespace
}  // namespace mv::engine
