// How long the window's thread goes without running a timer while an RTMP station starts, in
// the real main window (offscreen) with the real Flash player against nginx-rtmp on 127.0.0.1:
// a published stream and one without a publisher; alternating runs, medians printed.
//
//   bench_rtmp_start_gap [RUNS]
//
// A 1 ms timer on the window's thread notes each tick; the figure is the longest gap between
// two ticks from the choice until the start has ended (the station plays or says Servis Yok).

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "e2e/desktop/test_servers.h"
#include "fakes/fake_window_edges.h"
#include "playback/engine/audio_engine.h"
#include "playback/flash_control_engine.h"
#include "playback_bench.h"
#include "unit/temp_folder.h"
#include "window/application.h"
#include "window/frmmain.h"

namespace {

using namespace mv;
using namespace mv::testing;

constexpr char kServiceHost[] = "127.0.0.1:1";

struct Run {
  double longestGapMs = 0;
  double startMs = 0;
  bool played = false;
};

Run StartOnce(const std::string& rtmp) {
  TempFolder data;
  WriteOneStation(data.path(), "Radyo RTMP", rtmp);

  std::unique_ptr<AudioLibrary> audio = CreateAudioEngine();
  FakeWindowEdges edges;
  MainWindowServices services = edges.Services(*audio);
  services.createFlash = [] { return CreateFlashControl(0, kServiceHost); };
  MainWindowSetup setup = SetupInFolder(data.path());
  setup.config.serviceHost = kServiceHost;
  Run run;
  WiredWindow program(*audio, edges, services, setup);
  TfrmMain& window = program.window;
  window.show();
  static_cast<void>(QTest::qWaitForWindowExposed(&window));
  window.Catalogue().first();

  QElapsedTimer clock;
  qint64 lastTick = 0;
  qint64 longest = 0;
  QTimer ticks;
  ticks.setInterval(1);
  QObject::connect(&ticks, &QTimer::timeout, [&] {
    qint64 now = clock.nsecsElapsed();
    longest = std::max(longest, now - lastTick);
    lastTick = now;
  });
  auto over = [&] {
    PlayerState state = window.Player().Snapshot().state;
    return state == PlayerState::kPlaying || state == PlayerState::kFailed;
  };
  clock.start();
  ticks.start();
  window.ListedenCal(window.Catalogue());
  // The choice itself counts: a start on the window's thread shows as one long gap here.
  longest = std::max(longest, clock.nsecsElapsed() - lastTick);
  while (!over() && clock.elapsed() < 30000) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  }
  run.startMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
  run.longestGapMs = static_cast<double>(longest) / 1e6;
  run.played = window.Player().Snapshot().state == PlayerState::kPlaying;
  ticks.stop();
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  int runs = argc > 1 ? std::atoi(argv[1]) : 5;
  Application app(argc, argv);
  test::TestServers published;
  std::string live = published.Start("nginx", {"--rtmp"})["rtmp_url"];
  test::TestServers unpublished;
  std::string silent = unpublished.Start("nginx", {"--rtmp", "--no-publish"})["rtmp_url"];
  struct Series {
    const char* name;
    std::string address;
    std::vector<double> gaps, starts;
    int played = 0;
  } series[] = {{"published", live, {}, {}}, {"no publisher", silent, {}, {}}};
  for (int i = 0; i < runs; ++i) {
    for (Series& s : series) {
      Run run = StartOnce(s.address);
      s.gaps.push_back(run.longestGapMs);
      s.starts.push_back(run.startMs);
      s.played += run.played ? 1 : 0;
    }
  }
  for (const Series& s : series) {
    std::printf(
        "%s: longest gap between window timer ticks, median of %d runs: %.1f ms "
        "(start over after %.0f ms, played %d of %d)\n",
        s.name, runs, Median(s.gaps), Median(s.starts), s.played, runs);
  }
  return 0;
}
