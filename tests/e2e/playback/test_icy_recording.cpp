// The player on the real engine records a station that answers "ICY 200 OK" (tests/peers'
// ICY server on 127.0.0.1): its header lines, content type among them, come as ICY tags.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/audio_setup.h"
#include "e2e/engine/engine_peers.h"
#include "fakes/queued_calls.h"
#include "icecast_peer.h"
#include "playback/engine/audio_engine.h"
#include "playback/radio_player.h"
#include "playback/recording_format.h"
#include "unit/temp_folder.h"

namespace mv::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

TEST(IcyRecording, AStationAnsweringIcy200IsRecordedAsMp3) {
  test::IcyServer server;
  TempFolder folder;
  const fs::path recordings = fs::path(folder.path()) / "rec";
  std::unique_ptr<AudioLibrary> audio = CreateAudioEngine();
  ASSERT_EQ(SetUpAudioLibrary(*audio, 0, nullptr), AudioSetupResult::kReady);
  LanguageTexts texts;
  MonotonicTickClock clock;
  QueuedCalls calls;
  std::vector<std::string> notices;
  {
    RadioPlayer player({*audio, texts, clock, "127.0.0.1:1", calls.Poster(), recordings, {}});
    PlayerReceiver receiver(player, [&](PlayerChanges changes, const PlayerSnapshot& now) {
      if ((changes & kNotice) && !now.notice.empty()) notices.push_back(now.notice);
    });
    auto pump = [&] {
      calls.Run(5ms);
      player.Tick();
    };
    CurrentStation station;
    station.StationName = "Radyo ICY";
    station.StationUrl = server.Url();
    player.Play(station);
    ASSERT_TRUE(
        WaitUntil([&] { return player.Snapshot().state == PlayerState::kPlaying; }, 20s, pump));
    ASSERT_FALSE(audio->ChannelGetTags(player.Stream(), BASS_TAG_HTTP)) << "an ICY answer";
    player.StartRecording();
    EXPECT_TRUE(player.Snapshot().recording);
    EXPECT_TRUE(notices.empty()) << notices.front();
    // A few seconds of the station's bytes go into the file.
    WaitUntil([] { return false; }, 2s, pump);
    player.StopRecording();
    player.Shutdown();
    audio->Free();
  }
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(recordings)) files.push_back(entry.path());
  ASSERT_EQ(files.size(), 1U);
  EXPECT_EQ(files[0].extension(), ".mp3");
  EXPECT_GT(fs::file_size(files[0]), 4096U);
}

}  // namespace
}  // namespace mv::testing
