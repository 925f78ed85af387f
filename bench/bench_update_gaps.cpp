// The longest time the window's thread is kept from its timer while the catalogue updates from
// a directory answer served on loopback: a 1 ms timer ticks from the click until 100 ms after
// the new rows are shown, and the longest gap between two ticks (or between the click and the
// first tick) is what a user would feel as a freeze. Five rounds per size; prints each round and
// the median.
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "catalogue/catalogue_update.h"
#include "directory_answer.h"
#include "station_generator.h"
#include "window/click_label.h"
#include "window/station_pages.h"

namespace mv::bench {
namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// One round: the catalogue tab over an old catalogue of `stations` rows, updated once.
double LongestGap(const std::string& server, int stations, const std::string& file) {
  auto catalogue = MakeCatalogueTable();
  auto favourites = MakeFavouritesTable();
  catalogue->replaceRows(GenerateCatalogue(stations, ScrambleKeys{}));
  favourites->open();
  QWidget window;
  window.resize(426, 420);
  LanguageTexts texts;
  StationPagesServices services;
  services.showError = [](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); };
  services.timeText = [] { return std::string("12:00:00"); };
  DirectorySettings settings;
  settings.servers = {server};
  services.catalogueJob = [&](const std::string&) -> CatalogueJob {
    return [settings, file](const TransferProgress& progress) {
      return UpdateFromDirectory(settings, file, ScrambleKeys{}, progress);
    };
  };
  StationPages pages(&window, new QWidget, StationLists{*catalogue, *favourites}, services,
                     StationPagesSetup{"", "", ScrambleKeys{}}, texts);
  window.show();
  QApplication::processEvents();

  QEventLoop loop;
  QTimer ticks;
  ticks.setTimerType(Qt::PreciseTimer);
  ticks.setInterval(1);
  Clock::time_point last = Clock::now();
  double longest = 0;
  auto tick = [&] {
    Clock::time_point now = Clock::now();
    longest = std::max(longest, Milliseconds(now - last));
    last = now;
  };
  QObject::connect(&ticks, &QTimer::timeout, tick);
  QObject::connect(&pages, &StationPages::updateFinished, [&] {
    tick();
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
  });
  QTimer::singleShot(0, [&] {
    ticks.start();
    last = Clock::now();
    QTest::mouseClick(pages.btnGuncelle(), Qt::LeftButton);
    tick();
  });
  loop.exec();
  if (catalogue->rows().size() == 0) std::fprintf(stderr, "the update brought no rows\n");
  return longest;
}

}  // namespace
}  // namespace mv::bench

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  const auto dir =
      std::filesystem::temp_directory_path() / ("mv-bench-gaps-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "melodivanta.lst").string();
  std::printf("cores: %u\n", std::thread::hardware_concurrency());
  for (int stations : {1500, 50000}) {
    mv::bench::LoopbackAnswer server(mv::bench::GenerateDirectoryAnswer(stations));
    std::vector<double> gaps;
    for (int round = 0; round < 5; ++round) {
      gaps.push_back(mv::bench::LongestGap(server.base(), stations, file));
    }
    std::printf("%6d stations: longest gap per round (ms):", stations);
    for (double gap : gaps) std::printf(" %.2f", gap);
    std::sort(gaps.begin(), gaps.end());
    std::printf("; median %.2f\n", gaps[gaps.size() / 2]);
  }
  std::filesystem::remove_all(dir);
  return 0;
}
