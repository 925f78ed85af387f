#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "playback/engine/audio_engine.h"
#include "playback/flash_control_engine.h"
#include "test_servers.h"

namespace mv {
namespace {

constexpr char kServiceHost[] = "127.0.0.1:1";

std::string Vars(const std::string& address) {
  return "file=" + address + "&autostart=true";
}

TEST(FlashRtmp, PublishedStreamPlaysWhileTheMainOutputIsHeld) {
  test::TestServers servers;
  std::string rtmp = servers.Start("nginx", {"--rtmp"})["rtmp_url"];

  std::unique_ptr<AudioLibrary> main = CreateAudioEngine();
  ASSERT_TRUE(main->Init(0, 44100, 0, nullptr));
  main->Stop();

  std::unique_ptr<FlashControl> flash = CreateFlashControl(0, kServiceHost);
  flash->SetFlashVars(Vars(rtmp));
  flash->SetMovie(RtmpPlayerAddress(kServiceHost));
  flash->Play();
  EXPECT_TRUE(flash->IsPlaying());
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(flash->IsPlaying());

  flash->SetMovie(kStopMovie);
  EXPECT_FALSE(flash->IsPlaying());
}

TEST(FlashRtmp, UnpublishedStreamAndOwnMoviesDoNotPlay) {
  test::TestServers servers;
  std::string rtmp = servers.Start("nginx", {"--rtmp", "--no-publish"})["rtmp_url"];
  std::unique_ptr<FlashControl> flash = CreateFlashControl(0, kServiceHost);

  flash->SetFlashVars(Vars(rtmp));
  flash->SetMovie(RtmpPlayerAddress(kServiceHost));
  flash->Play();
  EXPECT_FALSE(flash->IsPlaying());

  flash->SetMovie("http://127.0.0.1:1/movie.swf");
  flash->Play();
  EXPECT_FALSE(flash->IsPlaying());
}

}  // namespace
}  // namespace mv
