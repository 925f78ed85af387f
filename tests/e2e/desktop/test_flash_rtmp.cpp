/*
 * Plays RTMP streams from a local nginx through FlashControl and checks success, failure,
 * threading and muting. Each test starts its own server, passes the stream's address in the flash
 * vars, sets the movie and calls Play; the start handler then tells the outcome. The mute test has
 * SDL write its output to a file and measures the loudness of the samples.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <thread>

#include "playback/engine/audio_engine.h"
#include "playback/flash_control_engine.h"
#include "test_servers.h"

namespace mv {
namespace {

// Goes both to the control and to RtmpPlayerAddress, so the two name the same host; the stream
// itself comes from the address in Vars.
constexpr char kServiceHost[] = "127.0.0.1:1";

std::string Vars(const std::string& address) {
  return "file=" + address + "&autostart=true";
}

// Plays the loaded movie and waits until its start is over: whether it plays.
bool PlayAndWait(FlashControl& flash) {
  // The handler refers to this local promise, so it is removed before the function returns. A
  // promise takes one value only: a second report for the same start would throw. The wait has no
  // time limit.
  std::promise<bool> told;
  flash.SetStartHandler([&](bool playing) { told.set_value(playing); });
  flash.Play();
  bool playing = told.get_future().get();
  flash.SetStartHandler(nullptr);
  return playing;
}

// Reads 16-bit samples from byte `from` to the end of the file. The start is rounded down to a
// multiple of 4, a pair of samples, so 10 becomes 8; an odd start would join halves of two
// neighbouring samples. A start beyond the end gives an empty list.
std::vector<std::int16_t> Samples(const std::filesystem::path& file, std::uintmax_t from) {
  std::ifstream in(file, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(from - from % 4));
  std::vector<std::int16_t> samples;
  std::int16_t sample;
  while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) {
    samples.push_back(sample);
  }
  return samples;
}

// Root mean square, as a measure of loudness. The sum is a double because a few loud squares,
// 30000 * 30000 each, would overflow an int. No samples count as 0, the same as silence.
double Rms(const std::vector<std::int16_t>& samples) {
  double sum = 0;
  for (std::int16_t sample : samples) {
    double x = sample;
    sum += x * x;
  }
  return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

TEST(FlashRtmp, PublishedStreamPlaysWhileTheMainOutputIsHeld) {
  test::TestServers servers;
  std::string rtmp = servers.Start("nginx", {"--rtmp"})["rtmp_url"];

  // Stays alive until the end of the test, so the flash control has to play beside it.
  std::unique_ptr<AudioLibrary> main = CreateAudioEngine();
  ASSERT_TRUE(main->Init(0, 44100, 0, nullptr));
  main->Stop();

  std::unique_ptr<FlashControl> flash = CreateFlashControl(0, kServiceHost);
  flash->SetFlashVars(Vars(rtmp));
  flash->SetMovie(RtmpPlayerAddress(kServiceHost));
  PlayAndWait(*flash);
  EXPECT_TRUE(flash->IsPlaying());
  // A second look half a second later catches a stream that starts and then breaks off.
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
  PlayAndWait(*flash);
  EXPECT_FALSE(flash->IsPlaying());

  // The flash vars still name the stream; only the movie differs from the player's address.
  flash->SetMovie("http://127.0.0.1:1/movie.swf");
  PlayAndWait(*flash);
  EXPECT_FALSE(flash->IsPlaying());
}

TEST(FlashRtmp, PlayReturnsAtOnceAndTheStartEndsOnItsOwnThread) {
  test::TestServers servers;
  std::string rtmp = servers.Start("nginx", {"--rtmp"})["rtmp_url"];
  std::unique_ptr<FlashControl> flash = CreateFlashControl(0, kServiceHost);
  flash->SetFlashVars(Vars(rtmp));
  flash->SetMovie(RtmpPlayerAddress(kServiceHost));
  std::promise<std::thread::id> toldOn;
  flash->SetStartHandler([&](bool) { toldOn.set_value(std::this_thread::get_id()); });
  flash->Play();
  // FFmpeg's handshake has not even begun to be answered when Play is back.
  EXPECT_FALSE(flash->IsPlaying());
  // Waiting for the future also ensures that the start is over, so IsPlaying can be expected to be
  // true in the next check.
  EXPECT_NE(toldOn.get_future().get(), std::this_thread::get_id());
  EXPECT_TRUE(flash->IsPlaying());
  flash->SetMovie(kStopMovie);
}

TEST(FlashRtmp, MuteSilencesTheStation) {
  // The process id keeps test processes that run at the same time from sharing a file.
  std::filesystem::path pcm = std::filesystem::temp_directory_path() /
                              ("mv-flash-disk-" + std::to_string(::getpid()) + ".raw");
  // Both variables must be set before the control opens its audio device, as SDL reads them then.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", pcm.c_str(), 1);
  test::TestServers servers;
  std::string rtmp = servers.Start("nginx", {"--rtmp"})["rtmp_url"];
  std::unique_ptr<FlashControl> flash = CreateFlashControl(-1, kServiceHost);
  flash->SetFlashVars(Vars(rtmp));
  flash->SetMovie(RtmpPlayerAddress(kServiceHost));
  ASSERT_TRUE(PlayAndWait(*flash));
  auto size = [&] { return std::filesystem::file_size(pcm); };
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  // Only the second half of the file is measured, which leaves out the start of the playback.
  double heard = Rms(Samples(pcm, size() / 2));
  ASSERT_GT(heard, 100.0);

  flash->SetVolume(0.0f);
  // SDL's own buffer was mixed before the change.
  std::uintmax_t muted = size() + 2 * 4096;
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  // Skips 8192 bytes past the file's size at the change, room for 2048 pairs of samples mixed at
  // the old volume.
  std::vector<std::int16_t> after = Samples(pcm, muted);
  // Without enough samples the next check would prove nothing, since Rms gives 0 for an empty
  // list.
  ASSERT_GT(after.size(), 8192u);
  // The limit is relative: a station heard at 5000 has to fall below 5.
  EXPECT_LT(Rms(after), heard / 1000);
  flash->SetMovie(kStopMovie);
  // The control goes first, so that nothing writes to the file when it is removed.
  flash.reset();
  std::filesystem::remove(pcm);
}

}  // namespace
}  // namespace mv
