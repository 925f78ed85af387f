// Rebuilding the window's shape from its background picture, as every fold and unfold does:
// the 24-bit copy, the run walk, the Qt region and handing it to the window.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QWidget>

#include "window/skin_region_qt.h"

namespace {

void RegionRebuild(benchmark::State& state) {
  const QImage picture(QStringLiteral(MV_BACKGROUND));
  QWidget window;
  window.resize(420, 413);
  for (auto _ : state) {
    mv::SkinRegion region = mv::RegionOfPicture(picture);
    window.setMask(mv::ToQRegion(region));
    benchmark::DoNotOptimize(region.removed.size());
  }
}
BENCHMARK(RegionRebuild)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
