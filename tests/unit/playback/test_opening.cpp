/*
 * Runs whole openings of a StationPlayer against a scripted audio library and compares the ordered
 * list of calls that reached the window. A test scripts a stream for an address, opens it, and
 * lets its own thread stand in for the window by running what the worker hands over through the
 * bridge. The last two tests hold a worker inside stream creation with two atomic flags, so that a
 * newer opening or a close falls at a known moment.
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
  OpeningTest() : player(audio, window, {}, {}) {}

  // Opens `url` and waits for the worker, acting as the window meanwhile.
  void Open(const std::string& url = kUrl) {
    player.Open(url);
    RunWorkers(player);
  }

  // Declared before the player, which is built from both and is therefore destroyed first.
  FakeAudioLibrary audio;
  RecordingWindow window;
  StationPlayer player;
};

// What every opening of kUrl asks before it connects.
Events Start(Events rest) {
  Events events{"tick off", std::string("opened ") + kUrl, "report 0"};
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
  // Fill(76) is {1000, 960, 200, 0}: (960 - 200) * 100 / 1000 = 76, the first value above 75. It
  // is still reported, and Fill(90) is never asked for.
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
    window.events.clear();
    Open();
    Events expected = Start(c.reports);
    // An end position of 0 or -1 only ends the progress reports. The opening still completes, so
    // the same three events close each case.
    expected.insert(expected.end(), {"station name", "save", "tick on"});
    EXPECT_EQ(window.events, expected);
    EXPECT_EQ(window.stream, 7u);
    EXPECT_EQ(audio.ChannelIsActive(7), BASS_ACTIVE_PLAYING);
    audio.StreamFree(7);
  }
}

// The RTMP address has no script, so its creation fails. The earlier stream must be gone by then
// all the same.
TEST_F(OpeningTest, AFailedCreationReportsNoServiceAndSavesNothing) {
  FakeStreamScript old;
  old.handle = 3;
  audio.ScriptStream("http://old/", old);
  Open("http://old/");
  ASSERT_EQ(audio.ChannelIsActive(3), BASS_ACTIVE_PLAYING);
  window.events.clear();

  Open("RTMP://radio.example/live");
  EXPECT_EQ(window.events, (Events{"tick off", "opened RTMP://radio.example/live", "report 0",
                                   "report 1"}));
  EXPECT_EQ(window.stream, 0u);
  EXPECT_FALSE(audio.IsAlive(3));
}

// The upper-case extension still matches, and no stream opening is announced after the hand-over.
TEST_F(OpeningTest, AFlashMovieGoesToTheFlashPlayer) {
  Open("http://radio.example/Player.SWF");
  EXPECT_EQ(window.events, (Events{"tick off", "flash http://radio.example/Player.SWF"}));
}

TEST_F(OpeningTest, TheServerStatusTextIsReportedWhileConnecting) {
  FakeStreamScript script;
  script.handle = 7;
  script.statusLines = {"HTTP/1.0 200 OK", "icy-name:X"};
  audio.ScriptStream(kUrl, script);
  Open();
  // Indexes 0 to 2 are the three events that Start lists.
  EXPECT_EQ(window.events.at(3), "report 8 HTTP/1.0 200 OK");
}

TEST_F(OpeningTest, ASupersededOpeningTouchesNeitherTheWindowNorTheNewerStream) {
  std::atomic<bool> connecting = false;
  std::atomic<bool> release = false;
  FakeStreamScript slow;
  slow.handle = 5;
  // Runs inside the creation call: it tells the test that the worker has arrived, then holds it
  // there.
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

  player.Open("http://slow/");
  // Pending work must run during the wait, or a hand-over made before creation could block the
  // worker.
  while (!connecting) {
    player.Bridge().WaitAndRunPending(std::chrono::milliseconds(1));
  }
  player.Open("http://fast/");
  // One worker is still held in creation, so a count of 1 means the newer opening has finished and
  // the copied events are complete.
  while (window.stream != 6 || player.RunningWorkers() > 1) {
    player.Bridge().WaitAndRunPending(std::chrono::milliseconds(1));
  }
  Events newer = window.events;
  release = true;
  RunWorkers(player);

  EXPECT_EQ(window.events, newer);
  EXPECT_EQ(window.stream, 6u);
  EXPECT_FALSE(audio.IsAlive(5));
  EXPECT_EQ(audio.ChannelIsActive(6), BASS_ACTIVE_PLAYING);
}

TEST_F(OpeningTest, AClosedBridgeReleasesAWaitingWorker) {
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
  player.Open(kUrl);
  while (!connecting) {
    player.Bridge().WaitAndRunPending(std::chrono::milliseconds(1));
  }
  player.Close();
  release = true;
  // The worker's hand-over of its stream is dropped: it frees the stream and ends.
  while (player.RunningWorkers() > 0) {
    // Nothing runs pending work here, so a worker still waiting for the window would keep this
    // loop going.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(window.stream, 0u);
  EXPECT_FALSE(audio.IsAlive(5));
}

}  // namespace
}  // namespace mv::testing
