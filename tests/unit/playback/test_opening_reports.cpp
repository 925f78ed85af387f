/*
 * Tests the queue that carries reports from opening workers to the thread applying them. Begin
 * starts an opening and makes the earlier one stale, Post queues a report and calls the wake
 * function, and RunPending hands the queued reports to a sink. A refused Post returns false, which
 * tells a worker that its opening is over.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "fakes/fake_audio_library.h"
#include "playback/opening_reports.h"
#include "recording_window.h"

namespace mv::testing {
namespace {

// A sink that fails at the first report it is given.
struct FailingOnce final : OpeningReportSink {
  void Apply(const OpeningReport& report) override {
    if (!failed) {
      // Set before the throw, so that the next report is passed on to rest.
      failed = true;
      throw std::runtime_error("x");
    }
    rest.Apply(report);
  }
  bool failed = false;
  RecordingSink rest;
};

TEST(OpeningReports, PostingNeverWaitsAndStaleReportsAreDroppedWithTheirStreams) {
  FakeAudioLibrary audio;
  FakeStreamScript script;
  script.handle = 4;
  audio.ScriptStream("http://s/", script);
  audio.StreamCreateURL("http://s/", 0, 0, {}, nullptr);
  int wakes = 0;
  OpeningReports reports(audio, [&] { ++wakes; });
  const Opening first = reports.Begin();
  // From another thread, with nobody applying meanwhile: each post returns at once.
  std::thread worker([&] {
    EXPECT_TRUE(reports.Post(first, StatusReport{kStatusPreparing, std::uint32_t{0}}));
    EXPECT_TRUE(reports.Post(first, StreamCreated{4}));
  });
  worker.join();
  EXPECT_EQ(wakes, 2);
  // Both posts of the first opening are still queued here and become stale together. RunPending
  // then applies just the second opening's report, and stream 4, named in the dropped
  // StreamCreated, is freed.
  const Opening second = reports.Begin();
  EXPECT_FALSE(reports.Post(first, StatusReport{kStatusTitle, std::string("late")}));
  EXPECT_TRUE(reports.Post(second, StatusReport{kStatusPreparing, std::uint32_t{0}}));
  RecordingSink sink;
  reports.RunPending(sink);
  // The superseded opening's stream, handed over to nobody, is gone.
  EXPECT_EQ(sink.events, (std::vector<std::string>{"report 0"}));
  EXPECT_FALSE(audio.IsAlive(4));

  reports.Close();
  EXPECT_FALSE(reports.Post(second, StreamReady{}));
}

TEST(OpeningReports, AReportThatFailsLetsTheRestWaitForTheNextRun) {
  FakeAudioLibrary audio;
  int wakes = 0;
  OpeningReports reports(audio, [&] { ++wakes; });
  const Opening opening = reports.Begin();
  reports.Post(opening, StatusReport{kStatusPreparing, std::uint32_t{0}});
  reports.Post(opening, StreamReady{});
  FailingOnce sink;
  EXPECT_THROW(reports.RunPending(sink), std::runtime_error);
  // Two wakes come from the posts and the third from the failed run, without which the remaining
  // report would wait unnoticed. The report that threw is not tried again.
  EXPECT_EQ(wakes, 3);
  reports.RunPending(sink);
  EXPECT_EQ(sink.rest.events, (std::vector<std::string>{"ready"}));
}

}  // namespace
}  // namespace mv::testing
