// The leveller's cost per second of sound: one stream's decoded frames, as its decoder thread
// hands them over (1152 frames at a time, 44.1 kHz stereo), of programme-like sound. The
// decoder thread's own work for the same second is measured beside it (bench/levelling_cost
// sets both against a whole play).

#include <benchmark/benchmark.h>

#include "playback/engine/leveller.h"
#include "unit/engine/programme_sound.h"

namespace {

constexpr int kFreq = 44100;
constexpr std::size_t kChunkFrames = 1152;
constexpr double kSeconds = 10.0;

void LevelOneSecond(benchmark::State& state, bool enabled) {
  const std::vector<std::int16_t> sound = mv::test::ProgrammeSound(kFreq, kSeconds, -6.0);
  mv::engine::Leveller leveller(kFreq, 2, enabled, 0.0);
  std::vector<std::int16_t> chunk;
  std::size_t at = 0;
  for (auto _ : state) {
    // One second of sound per iteration.
    for (std::size_t done = 0; done < kFreq; done += kChunkFrames) {
      if (at + kChunkFrames * 2 > sound.size()) at = 0;
      chunk.assign(sound.begin() + static_cast<std::ptrdiff_t>(at),
                   sound.begin() + static_cast<std::ptrdiff_t>(at + kChunkFrames * 2));
      at += kChunkFrames * 2;
      leveller.Process(chunk);
      benchmark::DoNotOptimize(chunk.data());
    }
  }
  state.counters["gain_db"] = leveller.GainDb();
}

void LevelOn(benchmark::State& state) { LevelOneSecond(state, true); }
void LevelOff(benchmark::State& state) { LevelOneSecond(state, false); }
BENCHMARK(LevelOn)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(LevelOff)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
