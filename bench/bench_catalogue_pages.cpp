// The station pages with a 100,000-row catalogue (MV_BENCH_STATIONS) on the offscreen platform: one keystroke in the
// search box until the catalogue view has repainted, and scrolling the view by a page.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/station_table.h"
#include "station_generator.h"
#include "window/station_model.h"
#include "window/station_pages.h"

namespace mv::bench {
namespace {

// The station pages at their designed sizes, over a generated catalogue.
class Pages {
 public:
  Pages() {
    catalogue->replaceRows(GenerateCatalogue(BenchStationCount(), ScrambleKeys{}));
    favourites->open();
    window.resize(426, 420);
    StationPagesServices services;
    services.showError = [](const std::string&) {};
    pages =
        std::make_unique<StationPages>(&window, new QWidget, StationLists{*catalogue, *favourites},
                                       services, StationPagesSetup{}, texts);
    search = pages->tKriter();
    grid = pages->Grid();
    window.show();
    QApplication::processEvents();
  }

  // The view as the user sees it after everything the last change queued.
  void Repaint() {
    QApplication::processEvents();
    grid->viewport()->repaint();
  }

  std::unique_ptr<StationTable> catalogue = MakeCatalogueTable();
  std::unique_ptr<StationTable> favourites = MakeFavouritesTable();
  QWidget window;
  LanguageTexts texts;
  std::unique_ptr<StationPages> pages;
  QLineEdit* search;
  QTableView* grid;
};

Pages& TheWindow() {
  static Pages* pages = new Pages;
  return *pages;
}

// A user typing a word and deleting it again, one character at a time.
const std::vector<QString>& Keystrokes() {
  static const std::vector<QString> texts{
      "r", "ra", "rad", "rady", "radyo", "radyo ",   "radyo", "rady", "rad", "ra", "r",
      "",  "i",  "is",  "ist",  "ista",  "istanbul", "ista",  "ist",  "is",  "i",  "",
  };
  return texts;
}

void Keystroke(benchmark::State& state, bool sorted) {
  Pages& pages = TheWindow();
  pages.grid->sortByColumn(sorted ? 0 : -1, Qt::AscendingOrder);
  pages.search->clear();
  pages.Repaint();
  std::size_t next = 0;
  double slowest = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    pages.search->setText(Keystrokes()[next]);
    pages.Repaint();
    slowest = std::max(
        slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
    next = (next + 1) % Keystrokes().size();
  }
  state.counters["rows"] = BenchStationCount();
  state.counters["slowest_ms"] = slowest;
}

void BM_KeystrokeToRepaint(benchmark::State& state) {
  Keystroke(state, false);
}
BENCHMARK(BM_KeystrokeToRepaint)->Unit(benchmark::kMillisecond)->Iterations(220)->Repetitions(5);

void BM_KeystrokeToRepaintSortedByName(benchmark::State& state) {
  Keystroke(state, true);
}
BENCHMARK(BM_KeystrokeToRepaintSortedByName)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(220)
    ->Repetitions(5);

// A header click that sorts all 100,000 rows afresh: names and then cities, each by the Turkish
// collation (every click changes the column, so nothing is reused), until the view repainted
// in the new order, which a worker makes for that many rows.
void BM_HeaderClickSortsAfresh(benchmark::State& state) {
  Pages& pages = TheWindow();
  pages.search->clear();
  pages.Repaint();
  auto* model = static_cast<StationModel*>(pages.grid->model());
  int column = 0;
  for (auto _ : state) {
    pages.grid->sortByColumn(column, Qt::AscendingOrder);
    while (model->isSorting()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    pages.Repaint();
    column = column == 0 ? 2 : 0;
  }
  pages.grid->sortByColumn(-1, Qt::AscendingOrder);
}
BENCHMARK(BM_HeaderClickSortsAfresh)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);

// Every row visible: one page down and its repaint.
void BM_ScrollOnePage(benchmark::State& state) {
  Pages& pages = TheWindow();
  pages.grid->sortByColumn(-1, Qt::AscendingOrder);
  pages.search->clear();
  pages.Repaint();
  QScrollBar* bar = pages.grid->verticalScrollBar();
  for (auto _ : state) {
    int value = bar->value() + bar->pageStep();
    bar->setValue(value > bar->maximum() ? 0 : value);
    pages.Repaint();
  }
}
BENCHMARK(BM_ScrollOnePage)->Unit(benchmark::kMicrosecond)->Repetitions(5);

}  // namespace
}  // namespace mv::bench

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
