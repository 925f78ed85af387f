// Streams that break and come back, and openings that never find audio, against the servers of
// tests/peers on 127.0.0.1.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "e2e/engine/engine_peers.h"

namespace mv::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The engine's news of a stream's connection, counted.
struct ConnectionNews {
  std::atomic<int> reconnecting{0};
  std::atomic<int> reconnected{0};
  std::atomic<int> gaveUp{0};

  void Watch(AudioLibrary& audio, AudioHandle stream) {
    const std::pair<std::uint32_t, std::atomic<int>*> syncs[] = {
        {MV_SYNC_RECONNECTING, &reconnecting},
        {MV_SYNC_RECONNECTED, &reconnected},
        {MV_SYNC_GAVE_UP, &gaveUp}};
    for (auto [type, count] : syncs) {
      ASSERT_NE(audio.ChannelSetSync(
                    stream, type, 0,
                    [count](AudioHandle, AudioHandle, std::uint32_t, void*) { ++*count; }, nullptr),
                0u);
    }
  }
};

// The program's network set-up: 4 s of buffer, 20 s of silence before a connection counts as
// lost.
const EngineSetup kProgramNetwork{0, 4000, 20000};

// A stream of `server` that plays, with its connection's news counted.
struct PlayingStream {
  explicit PlayingStream(const IcyServer& server) : audio(StartEngine(kProgramNetwork)) {
    stream = audio->StreamCreateURL(server.Url(), 0, kOpeningFlags, nullptr, nullptr);
    EXPECT_NE(stream, 0u) << audio->ErrorGetCode();
    news.Watch(*audio, stream);
    EXPECT_TRUE(audio->ChannelPlay(stream, false));
  }
  ~PlayingStream() { audio->Free(); }

  std::unique_ptr<AudioLibrary> audio;
  AudioHandle stream = 0;
  ConnectionNews news;
};

TEST(Recovery, AMountThatAnswers404ForSixSecondsComesBack) {
  IcyServer server({"--mode", "close", "--after", "40000", "--gone-for", "6", "--metaint", "0"});
  PlayingStream playing(server);
  auto& [audio, stream, news] = playing;
  EXPECT_TRUE(WaitFor([&] { return news.reconnecting == 1; }, 15s));
  EXPECT_TRUE(WaitFor([&] { return news.reconnected == 1; }, 20s));
  EXPECT_TRUE(WaitFor([&] { return audio->ChannelIsActive(stream) == BASS_ACTIVE_PLAYING; }, 10s));
  EXPECT_EQ(news.gaveUp, 0);
}

TEST(Recovery, ARelayThatSendsABurstAndClosesKeepsPlaying) {
  // Each connection brings 4 s of audio and ends, the first one before the decoder opened.
  IcyServer server({"--mode", "burst", "--after", "65536", "--metaint", "0"});
  PlayingStream playing(server);
  auto& [audio, stream, news] = playing;
  ASSERT_TRUE(WaitFor([&] { return audio->ChannelIsActive(stream) == BASS_ACTIVE_PLAYING; }, 5s));
  // Three bursts' worth: without reconnecting the stream would end after the first.
  std::this_thread::sleep_for(12s);
  EXPECT_EQ(audio->ChannelIsActive(stream), BASS_ACTIVE_PLAYING);
  // Back at every first attempt: nothing for the window to say.
  EXPECT_EQ(news.reconnecting, 0);
  EXPECT_EQ(news.gaveUp, 0);
}

TEST(Recovery, ServersThatNeverGiveAudioFailWithinTheOpeningDeadline) {
  struct Case {
    const char* mode;
    std::vector<int> errors;
  };
  // Bytes that are no audio fail at the deadline, or sooner once the decoder has read enough of
  // them to refuse them: either way no audio, and no wait past the deadline.
  const Case cases[] = {
      {"header-trickle", {BASS_ERROR_TIMEOUT}},
      {"body-trickle", {BASS_ERROR_TIMEOUT}},
      {"random", {BASS_ERROR_TIMEOUT, BASS_ERROR_FILEFORM}},
      {"gzip-bomb", {BASS_ERROR_TIMEOUT, BASS_ERROR_FILEFORM}},
  };
  auto audio = StartEngine(kProgramNetwork);
  struct Result {
    AudioHandle handle = 1;
    int error = 0;
    Clock::duration took{};
  };
  std::vector<Result> results(std::size(cases));
  std::vector<std::unique_ptr<HostileServer>> servers;
  std::vector<std::thread> openings;
  for (const Case& c : cases) {
    servers.push_back(std::make_unique<HostileServer>(c.mode));
  }
  // All at once: each takes the deadline.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    openings.emplace_back([&, i] {
      auto started = Clock::now();
      results[i].handle =
          audio->StreamCreateURL(servers[i]->Url(), 0, kOpeningFlags, nullptr, nullptr);
      results[i].error = audio->ErrorGetCode();
      results[i].took = Clock::now() - started;
    });
  }
  for (std::thread& opening : openings) {
    opening.join();
  }
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].mode);
    EXPECT_EQ(results[i].handle, 0u);
    EXPECT_THAT(cases[i].errors, ::testing::Contains(results[i].error));
    // Not a timing target: an opening that outlives the deadline by far is one that has none.
    EXPECT_LT(results[i].took, kOpeningDeadline + 5s);
    std::printf("%s: failed after %.1f s, error %d\n", cases[i].mode,
                std::chrono::duration<double>(results[i].took).count(), results[i].error);
  }
  audio->Free();
}

}  // namespace
}  // namespace mv::test
