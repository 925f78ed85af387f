// The engine's output on a real Pulse server of the test's own (PulseAudio, and PipeWire's
// pulse server), heard on the null sink's monitor.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "e2e/engine/engine_peers.h"

namespace mv::test {
namespace {

using namespace std::chrono_literals;
using Clock = SourceListener::Clock;

// What is queued on the server (0.4 s) would take this long to play out: a volume applied
// before the queue would be heard that late. The benchmark measures the real figure.
constexpr auto kAtOnce = 250ms;

class PulseOutput : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    m_server = std::make_unique<SoundServer>(GetParam());
    setenv("PULSE_SERVER", m_server->Address().c_str(), 1);
    m_monitor = std::make_unique<SourceListener>(m_server->Address(), m_server->Monitor());
  }

  // The engine playing the ICY server's tone on the server's default sink.
  AudioHandle Play(AudioLibrary& audio) {
    AudioHandle stream = audio.StreamCreateURL(m_icy.Url(), 0, kOpeningFlags, nullptr, nullptr);
    EXPECT_NE(stream, 0u) << audio.ErrorGetCode();
    EXPECT_TRUE(audio.ChannelPlay(stream, false));
    return stream;
  }

  // How long the sound went on after `since`, once it has been quiet for half a second.
  Clock::duration SoundAfter(Clock::time_point since) {
    std::this_thread::sleep_for(500ms);
    return m_monitor->LastLoud() - since;
  }

  IcyServer m_icy;
  std::unique_ptr<SoundServer> m_server;
  std::unique_ptr<SourceListener> m_monitor;
};

TEST_P(PulseOutput, PlaysMutesAndPausesAtOnceAndHoldsNothingWhileSilent) {
  auto audio = StartEngine({-1, 1000, 3000});
  EXPECT_FALSE(ThreadRuns("pulse output")) << "set-up keeps no connection";
  AudioHandle stream = Play(*audio);
  EXPECT_TRUE(m_monitor->Hears(3s)) << "playing";
  EXPECT_TRUE(ThreadRuns("pulse output"));
  EXPECT_FALSE(ThreadRuns("SDL")) << "SDL is not even set up";

  auto muted = Clock::now();
  ASSERT_TRUE(audio->SetVolume(0.0f));
  auto after = SoundAfter(muted);
  EXPECT_LT(after, kAtOnce) << "muted, heard for "
                            << std::chrono::duration_cast<std::chrono::milliseconds>(after).count()
                            << " ms";
  ASSERT_TRUE(audio->SetVolume(1.0f));
  EXPECT_TRUE(m_monitor->Hears(kAtOnce)) << "unmuted";

  auto paused = Clock::now();
  ASSERT_TRUE(audio->ChannelPause(stream));
  EXPECT_LT(SoundAfter(paused), kAtOnce) << "paused";
  EXPECT_TRUE(ThreadEnds("pulse output")) << "paused, the connection is closed";
  ASSERT_TRUE(audio->ChannelPlay(stream, false));
  EXPECT_TRUE(m_monitor->Hears(2s)) << "resumed";

  auto held = Clock::now();
  ASSERT_TRUE(audio->Stop());
  EXPECT_LT(SoundAfter(held), kAtOnce) << "output held";
  EXPECT_TRUE(ThreadEnds("pulse output")) << "held";
  ASSERT_TRUE(audio->Start());
  EXPECT_TRUE(m_monitor->Hears(2s)) << "output started again";
  ASSERT_TRUE(audio->SetVolume(0.0f));
  audio->Free();
  EXPECT_FALSE(ThreadRuns("pulse output")) << "freed";

  // The server keeps the last volume it saw for a program (PipeWire's session manager does):
  // a mute when the last run ended must not silence the next one.
  std::this_thread::sleep_for(1s);
  auto next = StartEngine({-1, 1000, 3000});
  Play(*next);
  EXPECT_TRUE(m_monitor->Hears(3s)) << "the next run, at full volume";
  next->Free();
}

// The server crashes and comes back on the same socket (a restart of PulseAudio or of
// pipewire-pulse); the default sink changes (another device plugged in, or the user's choice).
TEST_P(PulseOutput, PlaysOnThroughAServerRestartAndFollowsTheDefaultSink) {
  auto audio = StartEngine({-1, 1000, 3000});
  Play(*audio);
  ASSERT_TRUE(m_monitor->Hears(3s));
  ASSERT_TRUE(m_server->Command("crash"));
  m_monitor.reset();
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(m_server->Command("start"));
  m_monitor = std::make_unique<SourceListener>(m_server->Address(), m_server->Monitor());
  EXPECT_TRUE(m_monitor->Hears(5s)) << "after the restart";

  ASSERT_TRUE(m_server->Command("sink second"));
  SourceListener second(m_server->Address(), "second.monitor");
  EXPECT_TRUE(second.Hears(3s)) << "on the new default sink";
  audio->Free();
}

INSTANTIATE_TEST_SUITE_P(Servers, PulseOutput, testing::Values("pulse", "pipewire"),
                         [](const auto& server) { return std::string(server.param); });

}  // namespace
}  // namespace mv::test
