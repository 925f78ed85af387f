// A header click on the catalogue view of a million stations (MV_BENCH_STATIONS), each click on
// another column so nothing is reused: the longest the window's thread goes without its 1 ms
// timer from the click until 100 ms after the view shows the new order, the time until it shows
// it, the window thread's CPU time meanwhile (the timer's ticks included), and the process's
// private memory (USS) before, at its peak during the sort and after. Three rounds per column;
// prints each round and the medians.
#include <QApplication>
#include <QEventLoop>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/station_table.h"
#include "station_generator.h"
#include "window/station_grid.h"
#include "window/station_model.h"

namespace mv::bench {
namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

double ThreadCpuMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Private_Clean + Private_Dirty of this process, in MB.
double PrivateMegabytes() {
  std::ifstream rollup("/proc/self/smaps_rollup");
  std::string key;
  double total = 0;
  while (rollup >> key) {
    long long kilobytes = 0;
    if (key == "Private_Clean:" || key == "Private_Dirty:") {
      rollup >> kilobytes;
      total += static_cast<double>(kilobytes) / 1024;
    }
    rollup.ignore(1 << 20, '\n');
  }
  return total;
}

// The highest private memory seen while it runs, sampled every 5 ms off the window's thread.
class PeakMemory {
 public:
  PeakMemory()
      : m_sampler([this] {
          while (!m_stop) {
            double now = PrivateMegabytes();
            double seen = m_peak.load();
            while (now > seen && !m_peak.compare_exchange_weak(seen, now)) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
          }
        }) {}
  ~PeakMemory() {
    m_stop = true;
    m_sampler.join();
  }
  double peak() const { return m_peak; }

 private:
  std::atomic<bool> m_stop{false};
  std::atomic<double> m_peak{0};
  std::thread m_sampler;
};

struct Round {
  int column;
  double longestGap;
  double sortTime;
  double windowCpu;
  double ussBefore;
  double ussPeak;
  double ussAfter;
};

Round ClickHeader(QTableView& grid, StationModel& model, int column) {
  Round round{column, 0, 0, 0, PrivateMegabytes(), 0, 0};
  QEventLoop loop;
  QTimer ticks;
  ticks.setTimerType(Qt::PreciseTimer);
  ticks.setInterval(1);
  Clock::time_point last = Clock::now();
  auto tick = [&] {
    Clock::time_point now = Clock::now();
    round.longestGap = std::max(round.longestGap, Milliseconds(now - last));
    last = now;
  };
  QObject::connect(&ticks, &QTimer::timeout, tick);
  Clock::time_point clicked;
  double cpuAtClick = 0;
  bool shown = false;
  auto peak = std::make_unique<PeakMemory>();
  // The view shows the new order when the model's layout has changed after the click.
  QMetaObject::Connection done = QObject::connect(&model, &QAbstractItemModel::layoutChanged, [&] {
    if (shown) return;
    shown = true;
    round.sortTime = Milliseconds(Clock::now() - clicked);
    round.windowCpu = ThreadCpuMilliseconds() - cpuAtClick;
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
  });
  QTimer::singleShot(0, [&] {
    ticks.start();
    QHeaderView* header = grid.horizontalHeader();
    cpuAtClick = ThreadCpuMilliseconds();
    clicked = last = Clock::now();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 10, header->height() / 2));
    tick();
  });
  loop.exec();
  QObject::disconnect(done);
  round.ussPeak = peak->peak();
  peak.reset();
  round.ussAfter = PrivateMegabytes();
  return round;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace
}  // namespace mv::bench

int main(int argc, char** argv) {
  using namespace mv;
  using namespace mv::bench;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  const int stations = std::getenv("MV_BENCH_STATIONS") != nullptr ? BenchStationCount() : 1000000;
  std::printf("cores: %u, stations: %d\n", std::thread::hardware_concurrency(), stations);
  auto catalogue = MakeCatalogueTable();
  catalogue->replaceRows(GenerateCatalogue(stations, ScrambleKeys{}));
  StationModel model(*catalogue);
  QTableView grid;
  grid.setGeometry(0, 24, 397, 217);
  SetUpStationGrid(grid, model);
  grid.show();
  QApplication::processEvents();
  std::printf("private memory with the catalogue shown: %.1f MB\n", PrivateMegabytes());

  // Every click on another column than the one before, so each sorts afresh.
  const int columns[] = {0, 2, 1, 3};
  const char* names[] = {"Radyo Adı", "Frekans", "Bölgesi", "Yayın Türü"};
  std::vector<Round> rounds;
  for (int cycle = 0; cycle < 3; ++cycle) {
    for (int column : columns) {
      Round round = ClickHeader(grid, model, column);
      std::printf(
          "%-11s longest gap %7.2f ms, shown after %7.2f ms, window thread CPU %7.2f ms, "
          "USS %.1f -> peak %.1f -> %.1f MB\n",
          names[column], round.longestGap, round.sortTime, round.windowCpu, round.ussBefore,
          round.ussPeak, round.ussAfter);
      rounds.push_back(round);
    }
  }
  auto median = [&](double Round::*field, int column) {
    std::vector<double> values;
    for (const Round& round : rounds) {
      if (column < 0 || round.column == column) values.push_back(round.*field);
    }
    return Median(values);
  };
  for (int column : {0, 2, 1, 3, -1}) {
    std::printf(
        "median %-11s longest gap %7.2f ms, shown after %7.2f ms, window thread CPU %7.2f ms, "
        "USS peak %.1f, after %.1f MB\n",
        column < 0 ? "(all)" : names[column], median(&Round::longestGap, column),
        median(&Round::sortTime, column), median(&Round::windowCpu, column),
        median(&Round::ussPeak, column), median(&Round::ussAfter, column));
  }
  return 0;
}
