// The alarm on the real engine: a station on 127.0.0.1 that never answers gives way to the
// chime, pushed into the engine and heard through its mixer, fading in; the user's volume ends
// it.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "app/alarm_controller.h"
#include "app/audio_setup.h"
#include "e2e/engine/engine_peers.h"
#include "fakes/queued_calls.h"
#include "icecast_peer.h"
#include "playback/engine/audio_engine.h"
#include "playback/radio_player.h"

namespace mv::testing {
namespace {

using namespace std::chrono_literals;

TEST(AlarmWake, ADeadStationGivesWayToTheChimeThroughTheMixerFadedIn) {
  ::setenv("TZ", "UTC0", 1);
  ::tzset();
  test::SilentListener dead;
  // The loudest sample the mixer sent since the test last looked.
  std::atomic<int> peak{0};
  std::unique_ptr<AudioLibrary> audio =
      CreateAudioEngine([&peak](const std::int16_t* samples, std::size_t frames) {
        int loudest = 0;
        for (std::size_t i = 0; i < frames * 2; ++i)
          loudest = std::max(loudest, std::abs(samples[i]));
        if (loudest > peak.load()) peak.store(loudest);
      });
  ASSERT_EQ(SetUpAudioLibrary(*audio, 0, nullptr), AudioSetupResult::kReady);
  // The program waits for the opening deadline; a second of silence is as dead here.
  audio->SetConfig(BASS_CONFIG_NET_TIMEOUT, 1000);
  LanguageTexts texts;
  MonotonicTickClock clock;
  QueuedCalls calls;
  {
    RadioPlayer player({*audio, texts, clock, "127.0.0.1:1", calls.Poster(), {}, {}, 60});
    CurrentStation station;
    station.StationName = "Sessiz FM";
    station.StationUrl = dead.Url();
    player.Restore(station);
    AlarmSetting setting;
    setting.on = true;
    const std::time_t ring = *NextAlarm(setting, std::time(nullptr));
    AlarmController alarm(player, *audio, clock, {}, setting, ring - 5);
    std::time_t wall = ring + 1;
    auto pump = [&] {
      calls.Run(5ms);
      player.Tick();
      alarm.Tick(wall);
    };
    pump();
    ASSERT_TRUE(alarm.Waking());
    ASSERT_TRUE(WaitUntil([&] { return alarm.Chime() != 0; }, 10s, pump));
    EXPECT_EQ(player.Snapshot().state, PlayerState::kFailed);
    peak.store(0);
    ASSERT_TRUE(WaitUntil([&] { return peak.load() > 0; }, 5s, pump)) << "the chime is heard";
    // Near the fade's start: far below the chime's own -12 dBFS at the volume set.
    EXPECT_LT(peak.load(), 8231 * 0.6 * 0.05);
    EXPECT_LT(audio->GetVolume(), 0.6F * 0.05F);

    player.SetVolume(40);
    pump();
    EXPECT_FALSE(alarm.Waking());
    EXPECT_EQ(alarm.Chime(), 0U);
    EXPECT_FLOAT_EQ(audio->GetVolume(), 0.4F);
    std::this_thread::sleep_for(200ms);
    peak.store(0);
    WaitUntil([] { return false; }, 300ms, pump);
    EXPECT_EQ(peak.load(), 0) << "the chime is gone";
    player.Shutdown();
  }
  audio->Free();
}

}  // namespace
}  // namespace mv::testing
