/*
 * Drives StationOpenings against a scripted audio library and records, as strings, what reaches
 * the sink. The script set for an address decides the handle, buffer positions, tags and status
 * lines its opening meets; the opening runs on a worker whose reports are applied on the test's
 * thread. The last two tests hold a worker inside the stream's creation with atomic flags, so that
 * a newer opening or a Close overtakes it at a known point.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "fakes/fake_audio_library.h"
#include "recording_window.h"

namespace mv::testing {
namespace {

using Events = std::vector<std::string>;
constexpr char kUrl[] = "http://radio.example/live";

// Byte positions whose buffer fill is `percent` of an end position of 1000.
FakeFilePositions Fill(std::int64_t percent) { return {1000, 200 + percent * 10, 200, 0}; }

class OpeningTest : public ::testing::Test {
 protected:
  OpeningTest() : openings(audio, {}) {}

  // Opens `url` and waits for the worker, applying its reports meanwhile.
  void Open(const std::string& url = kUrl) {
    openings.Open(url);
    RunWorkers(openings, sink);
  }

  // Declared ahead of openings, which is constructed from it: members are built in this order and
  // destroyed in reverse, so the library outlives its user.
  FakeAudioLibrary audio;
  RecordingSink sink;
  StationOpenings openings;
};

// What every opening of a stream `handle` reports before it buffers.
Events Start(AudioHandle handle, Events rest) {
  Events events{"report 0", "created " + std::to_string(handle)};
  events.insert(events.end(), rest.begin(), rest.end());
  return events;
}

TEST_F(OpeningTest, BufferFillIsShownUntilItPassesThreeQuarters) {
  struct Case {
    const char* name;
    std::vector<FakeFilePositions> positions;
    bool wma;
    Events reports;
  };
  // Fill(40) is {1000, 600, 200, 0}, and (600 - 200) / 1000 gives 40 percent. Exactly 75 does not
  // end the loop; 76 does and is still reported, so the 90 after it never appears. With WMA tags
  // the fourth value is the percentage, since the byte positions there would give 0.
  const Case cases[] = {
      {"byte positions", {Fill(10), Fill(40), Fill(75), Fill(76), Fill(90)}, false,
       {"report 2 10", "report 2 40", "report 2 75", "report 2 76"}},
      {"a value repeats: shown once", {Fill(10), Fill(10), Fill(10), Fill(80)}, false,
       {"report 2 10", "report 2 80"}},
      {"WMA: the add-on's percentage",
       {{1000, 0, 0, 30}, {1000, 0, 0, 60}, {1000, 0, 0, 99}}, true,
       {"report 2 30", "report 2 60", "report 2 99"}},
      {"an end position of 0 ends the loop", {{0, 500, 0, 0}}, false, {}},
      {"an unreadable end position ends the loop", {{-1, 500, 0, 0}}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeStreamScript script;
    script.handle = 7;
    script.positions = c.positions;
    if (c.wma) {
      script.tags[BASS_TAG_WMA] = {"title=Song"};
    }
    audio.ScriptStream(kUrl, script);
    sink.events.clear();
    Open();
    Events expected = Start(7, c.reports);
    // Expected even when the end position is 0 or unreadable: such a stream skips the buffering
    // reports but still becomes ready and plays.
    expected.push_back("ready");
    EXPECT_EQ(sink.events, expected);
    EXPECT_EQ(openings.Stream(), 7u);
    EXPECT_EQ(audio.ChannelIsActive(7), BASS_ACTIVE_PLAYING);
    // The next case scripts the same handle again, so this stream must not stay alive into it.
    audio.StreamFree(7);
  }
}

TEST_F(OpeningTest, AFailedCreationReportsNoServiceAndSavesNothing) {
  FakeStreamScript old;
  old.handle = 3;
  audio.ScriptStream("http://old/", old);
  Open("http://old/");
  ASSERT_EQ(audio.ChannelIsActive(3), BASS_ACTIVE_PLAYING);
  sink.events.clear();

  // No script was set for this address, so the creation fails: "report 1" comes where "created"
  // would have been. The station playing before is freed all the same, leaving no stream.
  Open("RTMP://radio.example/live");
  EXPECT_EQ(sink.events, (Events{"report 0", "report 1"}));
  EXPECT_EQ(openings.Stream(), 0u);
  EXPECT_FALSE(audio.IsAlive(3));
}

TEST_F(OpeningTest, TheServerStatusTextIsReportedWhileConnecting) {
  FakeStreamScript script;
  script.handle = 7;
  script.statusLines = {"HTTP/1.0 200 OK", "icy-name:X"};
  audio.ScriptStream(kUrl, script);
  Open();
  EXPECT_EQ(sink.events.at(1), "report 8 HTTP/1.0 200 OK");
}

TEST_F(OpeningTest, ASupersededOpeningTouchesNeitherTheWindowNorTheNewerStream) {
  std::atomic<bool> connecting = false;
  std::atomic<bool> release = false;
  FakeStreamScript slow;
  slow.handle = 5;
  slow.duringCreate = [&] {
    connecting = true;
    while (!release) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  };
  audio.ScriptStream("http://slow/", slow);
  FakeStreamScript fast;
  fast.handle = 6;
  audio.ScriptStream("http://fast/", fast);

  openings.Open("http://slow/");
  // Reports are applied while waiting, and the loop ends only once the slow worker is inside its
  // creation, so the next Open is certain to overtake it there.
  while (!connecting) {
    openings.WaitAndRunPending(sink, std::chrono::milliseconds(1));
  }
  openings.Open("http://fast/");
  // The slow worker is still held, so a count of 1 means the fast one has ended. From then on,
  // anything added to the sink could only come from the slow opening.
  while (openings.Stream() != 6 || openings.RunningWorkers() > 1) {
    openings.WaitAndRunPending(sink, std::chrono::milliseconds(1));
  }
  Events newer = sink.events;
  release = true;
  RunWorkers(openings, sink);

  EXPECT_EQ(sink.events, newer);
  EXPECT_EQ(openings.Stream(), 6u);
  EXPECT_FALSE(audio.IsAlive(5));
  EXPECT_EQ(audio.ChannelIsActive(6), BASS_ACTIVE_PLAYING);
}

TEST_F(OpeningTest, ClosedReportsEndAWorkerAndFreeItsStream) {
  std::atomic<bool> connecting = false;
  std::atomic<bool> release = false;
  FakeStreamScript script;
  script.handle = 5;
  script.duringCreate = [&] {
    connecting = true;
    while (!release) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  };
  audio.ScriptStream(kUrl, script);
  openings.Open(kUrl);
  while (!connecting) {
    openings.WaitAndRunPending(sink, std::chrono::milliseconds(1));
  }
  // Closing comes before the release, so the creation returns a stream for which no opening is
  // left to take it.
  openings.Close();
  release = true;
  // The worker's hand-over of its stream is dropped with the stream, and the worker ends.
  while (openings.RunningWorkers() > 0) {
    // This only sleeps and applies nothing: the worker has to end by itself, without the sink's
    // thread running its reports.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(openings.Stream(), 0u);
  EXPECT_FALSE(audio.IsAlive(5));
}

}  // namespace
}  // namespace mv::testing
