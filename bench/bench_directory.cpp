// The open radio directory's answer of 50,000 stations turned into the catalogue file: the JSON
// read, every station converted, the station file built and written whole.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "base/file_io.h"
#include "catalogue/directory_stations.h"
#include "catalogue/station_file.h"
#include "directory_answer.h"

namespace mv::bench {
namespace {

constexpr int kStations = 50000;

void BM_DirectoryAnswerToStationFile(benchmark::State& state) {
  const std::string answer = GenerateDirectoryAnswer(kStations);
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("mv-bench-directory-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "melodivanta.lst").string();
  int rows = 0;
  for (auto _ : state) {
    DirectoryConversion converted =
        ConvertDirectoryStations(answer, CatalogueShape(), ScrambleKeys{});
    WriteFileAtomically(path, BuildStationFile(converted.rows));
    rows = converted.rows.size();
  }
  std::filesystem::remove_all(dir);
  state.counters["stations"] = kStations;
  state.counters["rows_kept"] = rows;
  state.counters["answer_MB"] = static_cast<double>(answer.size()) / 1e6;
}
BENCHMARK(BM_DirectoryAnswerToStationFile)->Unit(benchmark::kMillisecond);

// The conversion alone, without building and writing the file.
void BM_DirectoryConversionOnly(benchmark::State& state) {
  const std::string answer = GenerateDirectoryAnswer(kStations);
  for (auto _ : state) {
    benchmark::DoNotOptimize(ConvertDirectoryStations(answer, CatalogueShape(), ScrambleKeys{}));
  }
}
BENCHMARK(BM_DirectoryConversionOnly)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mv::bench

BENCHMARK_MAIN();
