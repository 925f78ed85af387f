// The player on the real engine against Icecast on 127.0.0.1, with this thread as the window's:
// a station whose source goes away comes back, and the station line says what happens.

#include <gtest/gtest.h>

#include <thread>

#include "app/audio_setup.h"
#include "icecast_peer.h"
#include "playback/engine/audio_engine.h"
#include "playback/radio_player.h"

namespace mv::testing {
namespace {

using namespace std::chrono_literals;

// A window that keeps each station line it was given.
class StationLines final : public PlayerView {
 public:
  void SetStationLine(const std::string& text, bool) override {
    if (lines.empty() || lines.back() != text) lines.push_back(text);
  }
  void SetSongLine(const std::string&) override {}
  void SetApplicationTitle(const std::string&) override {}
  void PublishNowPlaying(const std::string&, const std::string&) override {}
  void SetLevelTick(bool) override {}
  void SetWatchdog(bool) override {}
  void SaveSettings() override {}
  void SetInfoLine(const std::string&) override {}
  void StationChosen() override {}
  void HideSpectrum() override {}
  void StartClockNow() override {}
  void PlaybackEnded() override {}
  void PlayerChanged() override {}

  std::vector<std::string> lines;
};

// Plays the mount, takes its source away for `gone`, brings it back and expects the same
// stream to play again, the station line having said that it reconnected.
void SourceComesBackAfter(std::chrono::seconds gone) {
  IcecastPeer icecast;
  std::unique_ptr<AudioLibrary> audio = CreateAudioEngine();
  ASSERT_EQ(SetUpAudioLibrary(*audio, 0, nullptr), AudioSetupResult::kReady);
  StationLines view;
  LanguageTexts texts;
  {
    RadioPlayer player(*audio, view, texts, "127.0.0.1:1", {}, {});
    auto pump = [&] { player.Bridge().WaitAndRunPending(5ms); };
    CurrentStation station;
    station.StationName = "Radyo Test";
    station.StationUrl = icecast.MountUrl();
    player.Play(station);
    ASSERT_TRUE(WaitUntil([&] { return player.State() == PlayerState::kPlaying; }, 20s, pump));
    const AudioHandle stream = player.Stream();

    icecast.DropSource();
    WaitUntil([] { return false; }, gone, pump);
    icecast.RestoreSource();
    // The schedule's attempts come 1, 3, 7, 12, 17 s ... after the break.
    EXPECT_TRUE(WaitUntil(
        [&] {
          return player.State() == PlayerState::kPlaying && view.lines.back() == "Radyo Test";
        },
        gone + 30s, pump));
    EXPECT_EQ(player.Stream(), stream);
    EXPECT_NE(std::find(view.lines.begin(), view.lines.end(), "Yeniden bağlanıyor.."),
              view.lines.end());
    EXPECT_EQ(std::find(view.lines.begin(), view.lines.end(), "Servis Yok - yayın kesildi"),
              view.lines.end());
    player.Close();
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
