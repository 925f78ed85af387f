// One frame of the main window's spectrum: levels of 129 bands, bars and marks drawn into the
// 97 x 42 frame, and the copy into the box's pixels, as every 60 ms tick does.

#include <benchmark/benchmark.h>

#include <random>

#include "allocation_counter.h"
#include "visual/osc_vis.h"

namespace {

void SpectrumDraw(benchmark::State& state) {
  mv::TSpectrum spectrum = mv::MainWindowSpectrum(97, 42);
  mv::PixelBuffer box(97, 42);
  // Music-like frames: loud low bins, quieter high ones, changing every frame so bars rise and
  // fall and the marks decay.
  std::mt19937 random(1);
  std::vector<mv::FftFrame> frames(64);
  for (mv::FftFrame& frame : frames) {
    for (std::size_t i = 0; i < 512; ++i) {
      std::uniform_real_distribution<float> magnitude(0.0f, 0.3f / (1.0f + i / 16.0f));
      frame[i] = magnitude(random);
    }
  }
  std::size_t next = 0;
  const std::size_t heapBefore = mv::bench::HeapInUse();
  mv::bench::ResetHeapPeak();
  for (auto _ : state) {
    spectrum.Draw(box, frames[next], 2, 2);
    next = (next + 1) % frames.size();
    benchmark::DoNotOptimize(box.Bits());
    benchmark::ClobberMemory();
  }
  // Any heap the frames took shows as growth of the peak; the drawing should take none.
  state.counters["heap_growth_bytes"] = static_cast<double>(mv::bench::HeapPeak() - heapBefore);
}
BENCHMARK(SpectrumDraw)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
