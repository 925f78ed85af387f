/*
 * Checks how streams, pending connections and callbacks end: addresses that must fail, an engine
 * freed in the middle of a connection, a stream freed under its running callback, and streams
 * created and dropped from several threads. Elapsed time is asserted along with the result,
 * because a call that wrongly blocks would still return the right value in the end. Servers and
 * listeners are declared before the engine so that they outlive it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "e2e/engine/engine_peers.h"
#include "playback/engine/audio_engine.h"

namespace mv::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(Lifetime, AddressesItWillNotOpenAndServersThatFail) {
  SilentListener silent;
  std::string refused = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/";
  // The limits separate the kinds of failure: 100 ms leaves no room for a network time-out, so a
  // rejected scheme has to fail at once, even when written in capitals. The silent listener is the
  // one case that has to use up the 1000 ms time-out set below, and its 2500 ms limit leaves 1.5 s
  // of slack.
  struct Case {
    std::string url;
    int error;
    std::chrono::milliseconds atMost;
  } cases[] = {
      {"file:///etc/passwd", BASS_ERROR_ILLPARAM, 100ms},
      {"/etc/passwd", BASS_ERROR_ILLPARAM, 100ms},
      {"pipe:0", BASS_ERROR_ILLPARAM, 100ms},
      {"data:audio/mpeg;base64,AAAA", BASS_ERROR_ILLPARAM, 100ms},
      {"RTMP://127.0.0.1/live/x", BASS_ERROR_ILLPARAM, 100ms},
      {refused, BASS_ERROR_FILEOPEN, 1000ms},
      {silent.Url(), BASS_ERROR_TIMEOUT, 2500ms},
  };
  auto audio = StartEngine({0, 1000, 1000});
  for (const Case& c : cases) {
    auto start = Clock::now();
    EXPECT_EQ(audio->StreamCreateURL(c.url, 0, kOpeningFlags, nullptr, nullptr), 0u) << c.url;
    EXPECT_EQ(audio->ErrorGetCode(), c.error) << c.url;
    EXPECT_LT(Clock::now() - start, c.atMost) << c.url;
  }
  audio->Free();
  // This engine never had Init called, so even a well-formed address must fail with the INIT
  // error.
  auto idle = CreateAudioEngine();
  EXPECT_EQ(idle->StreamCreateURL("http://127.0.0.1:1/", 0, 0, nullptr, nullptr), 0u);
  EXPECT_EQ(idle->ErrorGetCode(), BASS_ERROR_INIT);
}

TEST(Lifetime, FreeCutsAConnectionShortAndEndsLiveStreams) {
  SilentListener silent;
  IcyServer server;
  // With a 20 s time-out the pending connection cannot give up by itself during the test, so a
  // return within a second can only come from Free.
  auto audio = StartEngine({0, 1000, 20000});
  AudioHandle playing = audio->StreamCreateURL(server.Url(), 0, kOpeningFlags, nullptr, nullptr);
  AudioHandle idle = audio->StreamCreateURL(server.Url(), 0, 0, nullptr, nullptr);
  ASSERT_NE(playing, 0u);
  ASSERT_NE(idle, 0u);
  audio->ChannelPlay(playing, false);
  auto connecting = std::async(std::launch::async, [&] {
    return audio->StreamCreateURL(silent.Url(), 0, kOpeningFlags, nullptr, nullptr);
  });
  // Gives the other thread time to get into its connection; otherwise Free could run before there
  // is anything to cut short.
  std::this_thread::sleep_for(300ms);
  auto start = Clock::now();
  EXPECT_TRUE(audio->Free());
  EXPECT_LT(Clock::now() - start, 1s);
  ASSERT_EQ(connecting.wait_for(1s), std::future_status::ready);
  EXPECT_EQ(connecting.get(), 0u);
  // A stream that was never played also counts as stopped, so the failed position query and its
  // HANDLE error are what show that both handles are gone.
  for (AudioHandle handle : {playing, idle}) {
    EXPECT_EQ(audio->ChannelIsActive(handle), BASS_ACTIVE_STOPPED);
    EXPECT_EQ(audio->StreamGetFilePosition(handle, BASS_FILEPOS_DOWNLOAD), -1);
    EXPECT_EQ(audio->ErrorGetCode(), BASS_ERROR_HANDLE);
  }
}

TEST(Lifetime, FreeingAStreamNeverWaitsForItsRunningCallbacks) {
  IcyServer server({"--titles", "A|B|C", "--title-interval", "0.3", "--burst", "4000"});
  auto audio = StartEngine();
  std::atomic<bool> inside{false};
  std::atomic<bool> left{false};
  std::atomic<int> calls{0};
  AudioHandle stream = audio->StreamCreateURL(server.Url(), 0, kOpeningFlags, nullptr, nullptr);
  ASSERT_NE(stream, 0u) << audio->ErrorGetCode();
  // A callback that waits, as one waiting for the window's thread does.
  audio->ChannelSetSync(
      stream, BASS_SYNC_META, 0,
      [&](AudioHandle, AudioHandle, std::uint32_t, void*) {
        ++calls;
        inside = true;
        // The sleep spans several title changes 0.3 s apart, so more syncs fall due while this
        // call is still running.
        std::this_thread::sleep_for(1500ms);
        left = true;
      },
      nullptr);
  audio->ChannelPlay(stream, false);
  ASSERT_TRUE(WaitFor([&] { return inside.load(); }, 5s));
  auto start = Clock::now();
  EXPECT_TRUE(audio->StreamFree(stream));
  EXPECT_LT(Clock::now() - start, 200ms);
  EXPECT_EQ(audio->ChannelIsActive(stream), BASS_ACTIVE_STOPPED);
  // `left` still being false proves that StreamFree returned while the callback was asleep inside.
  EXPECT_FALSE(left.load());
  // Waiting for the callback to finish also keeps the locals it captured alive until its last
  // write. The 700 ms after it cover two more title intervals, enough for a late call to show in
  // the count.
  ASSERT_TRUE(WaitFor([&] { return left.load(); }, 3s));
  std::this_thread::sleep_for(700ms);
  EXPECT_EQ(calls.load(), 1);  // none starts after the stream was freed
  audio->Free();
}

TEST(Lifetime, StreamsComeAndGoWhileTheyBuffer) {
  IcyServer server({"--rate", "4000"});
  auto audio = StartEngine();
  std::vector<std::thread> threads;
  std::atomic<int> created{0};
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([&, i] {
      for (int round = 0; round < 3; ++round) {
        AudioHandle h = audio->StreamCreateURL(server.Url(), 0, kOpeningFlags, nullptr, nullptr);
        // A failed opening is only skipped here; the total of 4 threads * 3 rounds = 12 checked at
        // the end catches it.
        if (h == 0) {
          continue;
        }
        ++created;
        audio->ChannelSetSync(h, BASS_SYNC_META, 0, [](AudioHandle, AudioHandle, std::uint32_t, void*) {}, nullptr);
        audio->ChannelPlay(h, false);
        // The pause runs from 0 ms (thread 0, round 0) to 150 ms (thread 3, round 2), so streams
        // are dropped at different stages of buffering. Round 1 ends its stream with ChannelStop,
        // rounds 0 and 2 with StreamFree.
        std::this_thread::sleep_for(std::chrono::milliseconds(30 * (i + round)));
        (round % 2 ? audio->ChannelStop(h) : audio->StreamFree(h));
        EXPECT_EQ(audio->ChannelIsActive(h), BASS_ACTIVE_STOPPED);
      }
    });
  }
  for (auto& t : threads) {
    t.join();
  }
  EXPECT_EQ(created.load(), 12);
  audio->Free();
}

}  // namespace
}  // namespace mv::test
