// The player on the real engine against Icecast on 127.0.0.1, with this thread as the player's:
// a station whose source goes away comes back, and the station line says what happens.

#include <gtest/gtest.h>

#include <thread>

#include "app/audio_setup.h"
#include "fakes/queued_calls.h"
#include "icecast_peer.h"
#include "playback/engine/audio_engine.h"
#include "playback/radio_player.h"

namespace mv::testing {
namespace {

using namespace std::chrono_literals;

// A listener that keeps each station line the player showed.
class StationLines {
 public:
  explicit StationLines(RadioPlayer& player)
      : m_receiver(player, [this](PlayerChanges changes, const PlayerSnapshot& now) {
          if ((changes & kStationLineChanged) && (lines.empty() || lines.back() != now.stationLine))
            lines.push_back(now.stationLine);
        }) {}

  std::vector<std::string> lines;

 private:
  PlayerReceiver m_receiver;
};

// Plays the mount, takes its source away for `gone`, brings it back and expects the same
// stream to play again, the station line having said that it reconnected.
void SourceComesBackAfter(std::chrono::seconds gone) {
  IcecastPeer icecast;
  std::unique_ptr<AudioLibrary> audio = CreateAudioEngine();
  ASSERT_EQ(SetUpAudioLibrary(*audio, 0, nullptr), AudioSetupResult::kReady);
  LanguageTexts texts;
  MonotonicTickClock clock;
  QueuedCalls calls;
  {
    RadioPlayer player({*audio, texts, clock, "127.0.0.1:1", calls.Poster(), {}, {}});
    StationLines view(player);
    auto pump = [&] {
      calls.Run(5ms);
      player.Tick();
    };
    auto state = [&] { return player.Snapshot().state; };
    CurrentStation station;
    station.StationName = "Radyo Test";
    station.StationUrl = icecast.MountUrl();
    player.Play(station);
    ASSERT_TRUE(WaitUntil([&] { return state() == PlayerState::kPlaying; }, 20s, pump));
    const AudioHandle stream = player.Stream();

    icecast.DropSource();
    WaitUntil([] { return false; }, gone, pump);
    icecast.RestoreSource();
    // The schedule's attempts come 1, 3, 7, 12, 17 s ... after the break.
    EXPECT_TRUE(WaitUntil(
        [&] {
          return state() == PlayerState::kPlaying && view.lines.back() == "Radyo Test";
        },
        gone + 30s, pump));
    EXPECT_EQ(player.Stream(), stream);
    EXPECT_NE(std::find(view.lines.begin(), view.lines.end(), "Yeniden bağlanıyor.."),
              view.lines.end());
    EXPECT_EQ(std::find(view.lines.begin(), view.lines.end(), "Servis Yok - yayın kesildi"),
              view.lines.end());
    player.Shutdown();
    audio->Free();
  }
}

TEST(SourceDrops, ThreeSecondsWithoutASource) {
  SourceComesBackAfter(3s);
}

// Long (about a minute): the attempts have reached their 5 s pace when the source is back.
TEST(SourceDrops, LongThirtySecondsWithoutASource) {
  SourceComesBackAfter(30s);
}

}  // namespace
}  // namespace mv::testing
