#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "allocation_counter.h"
#include "base/file_io.h"
#include "catalogue/station_file.h"
#include "catalogue/station_search.h"
#include "catalogue/station_table.h"
#include "station_generator.h"

namespace mv::bench {
namespace {


// One generated catalogue file for every benchmark, in a folder removed at exit.
class CatalogueFile {
 public:
  CatalogueFile() {
    m_dir = std::filesystem::temp_directory_path() /
            ("mv-bench-catalogue-" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_dir);
    WriteFileAtomically(path(), BuildStationFile(GenerateCatalogue(BenchStationCount(), ScrambleKeys{})));
  }
  ~CatalogueFile() { std::filesystem::remove_all(m_dir); }

  std::string path() const { return (m_dir / "melodivanta.lst").string(); }
  std::string savePath() const { return (m_dir / "saved.lst").string(); }
  double size() const { return static_cast<double>(GetFileSizeByName(path())); }

 private:
  std::filesystem::path m_dir;
};

const CatalogueFile& File() {
  static CatalogueFile file;
  return file;
}

void BM_LoadStationFile(benchmark::State& state) {
  auto table = MakeCatalogueTable();
  for (auto _ : state) LoadStationFile(*table, File().path());
  state.counters["rows"] = table->rows().size();
  state.counters["file_MB"] = File().size() / 1e6;
}
BENCHMARK(BM_LoadStationFile)->Unit(benchmark::kMillisecond);

// The heap a fresh load needs at its peak and what the loaded table keeps, each relative to the
// file's size. The file itself is mapped, not copied to the heap, and its pages are given back
// as they are parsed (bench/startup.sh shows the process's RSS).
void BM_LoadedTableMemory(benchmark::State& state) {
  for (auto _ : state) {
    std::size_t before = HeapInUse();
    ResetHeapPeak();
    auto table = MakeCatalogueTable();
    LoadStationFile(*table, File().path());
    state.counters["peak_per_file_byte"] = static_cast<double>(HeapPeak() - before) / File().size();
    state.counters["kept_per_file_byte"] =
        static_cast<double>(HeapInUse() - before) / File().size();
  }
}
BENCHMARK(BM_LoadedTableMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SaveStationFile(benchmark::State& state) {
  auto table = MakeCatalogueTable();
  LoadStationFile(*table, File().path());
  for (auto _ : state) SaveStationFile(*table, File().savePath());
}
BENCHMARK(BM_SaveStationFile)->Unit(benchmark::kMillisecond);

void BM_BuildStationFile(benchmark::State& state) {
  auto table = MakeCatalogueTable();
  LoadStationFile(*table, File().path());
  for (auto _ : state) benchmark::DoNotOptimize(BuildStationFile(table->rows()));
}
BENCHMARK(BM_BuildStationFile)->Unit(benchmark::kMillisecond);

// One keystroke of the search box: find the rows and filter the catalogue to them.
void BM_Search(benchmark::State& state, const char* text) {
  auto table = MakeCatalogueTable();
  LoadStationFile(*table, File().path());
  for (auto _ : state) {
    ApplySearch(*table, text);
    benchmark::DoNotOptimize(table->visibleCount());
  }
  state.counters["matches"] = table->visibleCount();
}
BENCHMARK_CAPTURE(BM_Search, one_letter, "a")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, two_letters, "fm")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, five_letters, "radyo")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, five_turkish_letters, "İstan")->Unit(benchmark::kMillisecond);
// Typed without Turkish letters, matching names written with them.
BENCHMARK_CAPTURE(BM_Search, plain_for_turkish, "istanbul")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, plain_for_turkish_long, "sanliurfa")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, turkish_prefix, "şanlı")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mv::bench

BENCHMARK_MAIN();
