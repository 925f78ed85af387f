// The whole world's directory (50,000 stations, every country, as `DirectoryCountry=` asks)
// through the catalogue update, beside the million-station catalogue of bench_catalogue, in one
// run: the time of the update (the answer served on loopback, converted, the file written) and
// of the next start's load, the private memory (USS) the rows add, and the time of a keystroke
// in the search box. Every measurement runs in a child process of its own, the kinds taking
// turns; prints each round and the medians.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "base/file_io.h"
#include "catalogue/catalogue_update.h"
#include "catalogue/station_file.h"
#include "catalogue/station_search.h"
#include "directory_answer.h"
#include "station_generator.h"

namespace mv::bench {
namespace {

using Clock = std::chrono::steady_clock;
using Figures = std::map<std::string, double>;

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Private memory of this process in MB: Private_Clean + Private_Dirty.
double UssMegabytes() {
  std::ifstream rollup("/proc/self/smaps_rollup");
  double kilobytes = 0;
  for (std::string line; std::getline(rollup, line);) {
    if (line.starts_with("Private_Clean:") || line.starts_with("Private_Dirty:")) {
      kilobytes += std::stod(line.substr(line.find(':') + 1));
    }
  }
  return kilobytes / 1024;
}

// What a few keystrokes cost: the first builds the search's index.
void Search(StationTable& table, Figures& figures) {
  auto started = Clock::now();
  ApplySearch(table, "r");
  figures["first_keystroke_ms"] = Milliseconds(Clock::now() - started);
  std::vector<double> times;
  for (const char* text : {"ra", "rad", "radyo", "fm", "istanbul", "şanlı", "a"}) {
    started = Clock::now();
    ApplySearch(table, text);
    times.push_back(Milliseconds(Clock::now() - started));
  }
  std::sort(times.begin(), times.end());
  figures["keystroke_ms"] = times[times.size() / 2];
  figures["matches_a"] = table.visibleCount();
}

Figures World(const std::string& server, const std::string& path) {
  Figures figures;
  const double before = UssMegabytes();
  DirectorySettings settings;
  settings.servers = {server};
  settings.country.clear();
  auto started = Clock::now();
  UpdateResult result = UpdateFromDirectory(settings, path, ScrambleKeys{}, {});
  figures["update_ms"] = Milliseconds(Clock::now() - started);
  figures["rows"] = result.rows.size();
  auto table = MakeCatalogueTable();
  table->replaceRows(std::move(result.rows));
  figures["uss_rows_MB"] = UssMegabytes() - before;
  Search(*table, figures);
  figures["uss_rows_and_search_MB"] = UssMegabytes() - before;
  return figures;
}

// A catalogue file loaded as a start loads it.
Figures Loaded(const std::string& path) {
  Figures figures;
  const double before = UssMegabytes();
  auto table = MakeCatalogueTable();
  auto started = Clock::now();
  LoadStationFile(*table, path);
  figures["load_ms"] = Milliseconds(Clock::now() - started);
  figures["rows"] = table->rows().size();
  figures["uss_rows_MB"] = UssMegabytes() - before;
  Search(*table, figures);
  figures["uss_loaded_and_search_MB"] = UssMegabytes() - before;
  figures["file_MB"] = static_cast<double>(GetFileSizeByName(path)) / 1e6;
  return figures;
}

// Runs `measure` in a child process and reads its figures back through a pipe.
Figures InChild(const std::function<Figures()>& measure) {
  int out[2];
  if (::pipe(out) != 0) return {};
  pid_t child = ::fork();
  if (child == 0) {
    ::close(out[0]);
    std::string text;
    for (const auto& [key, value] : measure()) text += key + " " + std::to_string(value) + "\n";
    static_cast<void>(::write(out[1], text.data(), text.size()));
    ::_exit(0);
  }
  ::close(out[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  ::close(out[0]);
  ::waitpid(child, nullptr, 0);
  Figures figures;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    std::string line = text.substr(start, end - start);
    figures[line.substr(0, line.find(' '))] = std::stod(line.substr(line.find(' ') + 1));
    start = end + 1;
  }
  return figures;
}

void Print(const char* what, const std::vector<Figures>& rounds) {
  std::printf("%s, median of %zu:\n", what, rounds.size());
  for (const auto& [key, unused] : rounds.front()) {
    std::vector<double> values;
    for (const Figures& round : rounds) values.push_back(round.at(key));
    std::sort(values.begin(), values.end());
    std::printf("  %-26s %10.1f   (", key.c_str(), values[values.size() / 2]);
    for (double value : values) std::printf(" %.1f", value);
    std::printf(" )\n");
  }
}

}  // namespace
}  // namespace mv::bench

int main() {
  using namespace mv;
  using namespace mv::bench;
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("mv-bench-world-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string world = (dir / "world.lst").string();
  const std::string million = (dir / "million.lst").string();
  WriteFileAtomically(million, BuildStationFile(GenerateCatalogue(1000000, ScrambleKeys{})));
  LoopbackAnswer answer(GenerateDirectoryAnswer(50000));
  std::printf("cores: %u\n", std::thread::hardware_concurrency());
  std::vector<Figures> updates, worlds, millions;
  for (int round = 0; round < 5; ++round) {
    updates.push_back(InChild([&] { return World(answer.base(), world); }));
    worlds.push_back(InChild([&] { return Loaded(world); }));
    millions.push_back(InChild([&] { return Loaded(million); }));
  }
  Print("the world's directory, 50,000 stations, through the update", updates);
  Print("the world's catalogue loaded at a start", worlds);
  Print("the million-station catalogue loaded at a start", millions);
  std::filesystem::remove_all(dir);
  return 0;
}
