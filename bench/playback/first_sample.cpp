// From the choice of a station to its first sample heard, in the real main window (offscreen)
// and on the bare engine, against a local Icecast MP3 mount; alternating runs, medians printed.
//
//   bench_first_sample [RUNS]
//
// "Heard" is the first spectrum frame that is not silent: samples have gone through the mix.
// The window is measured twice: from the double-click (which includes the view's 100 ms pause
// before it plays) and from ListedenCal.

#include <QApplication>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "app/audio_setup.h"
#include "e2e/playback/icecast_peer.h"
#include "gui/window_fixture.h"
#include "playback/engine/audio_engine.h"
#include "playback/open_stream_worker.h"
#include "playback_bench.h"
#include "window/application.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace mv;
using namespace mv::testing;

// Counts as sound a frame with at least one bin above zero. A 1024-sample FFT yields 512 bins,
// hence the vector's size. A result of zero or less is simply not heard yet.
bool Heard(AudioLibrary& audio, AudioHandle stream) {
  std::vector<float> fft(512);
  return audio.ChannelGetData(stream, fft, BASS_DATA_FFT1024) > 0 &&
         *std::max_element(fft.begin(), fft.end()) > 0.0f;
}

double Ms(Clock::time_point from) {
  return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

// The engine alone: create, wait for three quarters of the buffer, play.
double EngineRun(const std::string& url) {
  std::unique_ptr<AudioLibrary> audio = CreateAudioEngine();
  SetUpAudioLibrary(*audio, -1, nullptr);
  // The clock starts once the engine is set up, so creating it is left out of the figure, as it is
  // in WindowRun.
  Clock::time_point start = Clock::now();
  AudioHandle stream = audio->StreamCreateURL(url, 0, kOpeningFlags, {}, nullptr);
  for (;;) {
    std::int64_t end = audio->StreamGetFilePosition(stream, BASS_FILEPOS_END);
    // An end of zero or less gives nothing to measure against or divide by, so playing starts at
    // once. Otherwise the share is in whole per cent, rounded down: with an end of 64000, 48600
    // bytes waiting give 75 and the loop goes on, 49000 give 76 and it stops.
    if (end <= 0 || (audio->StreamGetFilePosition(stream, BASS_FILEPOS_DOWNLOAD) -
                     audio->StreamGetFilePosition(stream, BASS_FILEPOS_CURRENT)) * 100 / end > 75) {
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  audio->ChannelPlay(stream, false);
  while (!Heard(*audio, stream)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  double ms = Ms(start);
  audio->Free();
  return ms;
}

struct WindowFigures {
  double fromDoubleClick;
  double fromChoice;
};

// Both measurements share the engine and the data folder but get a window each. The inner scopes
// destroy the first window before the second is built, and the engine, declared earlier, outlives
// both.
WindowFigures WindowRun(const std::string& url) {
  TempFolder data;
  WriteOneStation(data.path(), "Radyo", url);

  std::unique_ptr<AudioLibrary> audio = CreateAudioEngine();
  FakeWindowEdges edges;
  MainWindowServices services = edges.Services(*audio);
  MainWindowSetup setup = SetupInFolder(data.path());
  WindowFigures figures{};
  {
    WiredWindow program(*audio, edges, services, setup);
    TfrmMain& window = program.window;
    window.show();
    static_cast<void>(QTest::qWaitForWindowExposed(&window));
    QTableView* grid = window.Pages().Grid();
    QPoint centre = grid->visualRect(grid->model()->index(0, 0)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre);
    Clock::time_point start = Clock::now();
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centre);
    // The handle is read afresh on each pass, because the stream opens only after the view's
    // pause. Timers and queued calls of the window's thread run here only through processEvents().
    while (!Heard(*audio, window.Player().Stream())) {
      QCoreApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    figures.fromDoubleClick = Ms(start);
    window.Player().Stop();
  }
  {
    WiredWindow program(*audio, edges, services, setup);
    TfrmMain& window = program.window;
    window.show();
    static_cast<void>(QTest::qWaitForWindowExposed(&window));
    // Puts the catalogue on its only station before the clock starts, as ListedenCal is handed the
    // catalogue and not a row.
    window.Catalogue().first();
    Clock::time_point start = Clock::now();
    window.ListedenCal(window.Catalogue());
    while (!Heard(*audio, window.Player().Stream())) {
      QCoreApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    figures.fromChoice = Ms(start);
  }
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  // The final 0 keeps a value already in the environment, so a run can be sent to a real display.
  // This has to precede Application, since Qt picks its platform there.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  int runs = argc > 1 ? std::atoi(argv[1]) : 7;
  Application app(argc, argv);
  IcecastPeer icecast;
  std::vector<double> engine, doubleClick, choice;
  for (int i = 0; i < runs; ++i) {
    engine.push_back(EngineRun(icecast.MountUrl()));
    WindowFigures window = WindowRun(icecast.MountUrl());
    doubleClick.push_back(window.fromDoubleClick);
    choice.push_back(window.fromChoice);
  }
  // The differences are between medians, not medians of each round's difference. With an even
  // number of runs Median takes the upper middle value: the third smallest of four.
  std::printf("first sample heard, median of %d runs (ms): engine %.1f, window from ListedenCal "
              "%.1f (engine + %.1f), window from the double-click %.1f (engine + %.1f)\n",
              runs, Median(engine), Median(choice), Median(choice) - Median(engine),
              Median(doubleClick), Median(doubleClick) - Median(engine));
  return 0;
}
