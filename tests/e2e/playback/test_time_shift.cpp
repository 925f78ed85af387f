// Pausing live radio on the real engine against Icecast: the sound device's PCM (SDL's disk
// driver) is compared with a decode of the very frames the server sends.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/engine/engine_peers.h"
#include "icecast_peer.h"
#include "unit/temp_folder.h"

namespace mv::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kRate = 44100;
constexpr std::size_t kBytesPerSecond = 128000 / 8;
// Long enough to be found once in two minutes of noise.
constexpr std::size_t kProbeFrames = 4096;

// The left channel of interleaved stereo 16-bit PCM (the source is mono: both are the same).
std::vector<std::int16_t> LeftChannel(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::int16_t> left;
  std::int16_t frame[2];
  while (in.read(reinterpret_cast<char*>(frame), sizeof frame)) {
    left.push_back(frame[0]);
  }
  return left;
}

// Where `probe` lies in `reference` (each sample within 2 of it), if anywhere.
std::optional<std::size_t> Find(const std::vector<std::int16_t>& reference,
                                const std::int16_t* probe, std::size_t size) {
  auto near = [](int a, int b) { return a - b <= 2 && b - a <= 2; };
  for (std::size_t at = 0; at + size <= reference.size(); ++at) {
    std::size_t i = 0;
    while (i < size && near(reference[at + i], probe[i])) ++i;
    if (i == size) return at;
  }
  return std::nullopt;
}

// The mixer pads with exact zeros: where heard audio begins and ends in the device's PCM.
std::size_t FirstSound(const std::vector<std::int16_t>& pcm, std::size_t from = 0) {
  while (from < pcm.size() && pcm[from] == 0) ++from;
  return from;
}
std::size_t EndOfSound(const std::vector<std::int16_t>& pcm) {
  std::size_t end = pcm.size();
  while (end > 0 && pcm[end - 1] == 0) --end;
  return end;
}

// The files this process holds open in `folder`, the nameless ones included.
int OpenFilesIn(const std::string& folder) {
  int count = 0;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (std::filesystem::read_symlink(fd.path(), error).string().rfind(folder + "/", 0) == 0) {
      ++count;
    }
  }
  return count;
}

bool Settled(const std::filesystem::path& file) {
  auto before = std::filesystem::file_size(file);
  std::this_thread::sleep_for(300ms);
  return std::filesystem::file_size(file) == before;
}

TEST(TimeShift, PlayResumesAtThePausedSampleAndLiveComesBackAtOnce) {
  TempFolder folder;
  TempFolder cache;
  setenv("XDG_CACHE_HOME", cache.path().c_str(), 1);
  const std::filesystem::path device = std::filesystem::path(folder.path()) / "device.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", device.c_str(), 1);
  IcecastPeer server("noise");
  const std::filesystem::path reference = std::filesystem::path(folder.path()) / "reference.raw";
  ASSERT_EQ(std::system(("ffmpeg -nostdin -loglevel error -i " + server.ServerFile("noise.mp3") +
                         " -f s16le -ac 2 -ar 44100 " + reference.string())
                            .c_str()),
            0);
  const std::vector<std::int16_t> heardRef = LeftChannel(reference);

  auto audio = test::StartEngine({-1, 4000, 3000});
  AudioHandle stream =
      audio->StreamCreateURL(server.MountUrl(), 0, test::kOpeningFlags, nullptr, nullptr);
  ASSERT_NE(stream, 0u) << audio->ErrorGetCode();
  ASSERT_TRUE(audio->ChannelPlay(stream, false));
  std::this_thread::sleep_for(3s);
  EXPECT_EQ(audio->StreamGetFilePosition(stream, MV_FILEPOS_BEHIND_LIVE), 0);

  EXPECT_EQ(OpenFilesIn(cache.path()), 0);
  ASSERT_TRUE(audio->ChannelPause(stream)) << audio->ErrorGetCode();
  const auto pausedAt = Clock::now();
  EXPECT_EQ(OpenFilesIn(cache.path()), 1) << "the store is a file in the cache folder";
  EXPECT_TRUE(std::filesystem::is_empty(cache.path())) << "the store has a name";
  EXPECT_EQ(audio->ChannelIsActive(stream), BASS_ACTIVE_PAUSED);
  EXPECT_FALSE(audio->ChannelPause(stream));
  EXPECT_EQ(audio->ErrorGetCode(), BASS_ERROR_ALREADY);
  ASSERT_TRUE(test::WaitFor([&] { return Settled(device); }, 3s));
  const std::vector<std::int16_t> beforePause = LeftChannel(device);
  std::this_thread::sleep_for(10s - (Clock::now() - pausedAt));

  // Ten seconds arrived meanwhile; what the server sent on during the pause is counted too.
  std::int64_t behind = audio->StreamGetFilePosition(stream, MV_FILEPOS_BEHIND_LIVE);
  EXPECT_NEAR(static_cast<double>(behind) / kBytesPerSecond, 10.0, 0.7);
  ASSERT_TRUE(audio->ChannelPlay(stream, false));
  EXPECT_EQ(audio->ChannelIsActive(stream), BASS_ACTIVE_PLAYING);
  std::this_thread::sleep_for(3s);
  // Playing on keeps the distance.
  behind = audio->StreamGetFilePosition(stream, MV_FILEPOS_BEHIND_LIVE);
  EXPECT_NEAR(static_cast<double>(behind) / kBytesPerSecond, 10.0, 0.7);

  // The resumed device is a new one (the disk driver starts its file again).
  const std::vector<std::int16_t> afterResume = LeftChannel(device);
  const std::size_t tailEnd = EndOfSound(beforePause);
  const std::size_t head = FirstSound(afterResume);
  ASSERT_GE(tailEnd, kProbeFrames);
  ASSERT_GE(afterResume.size(), head + kProbeFrames);
  auto tail = Find(heardRef, beforePause.data() + tailEnd - kProbeFrames, kProbeFrames);
  auto resumed = Find(heardRef, afterResume.data() + head, kProbeFrames);
  ASSERT_TRUE(tail && resumed) << "what was heard is not in the server's audio";
  EXPECT_EQ(*resumed, *tail + kProbeFrames) << "the resumed audio does not follow the paused";

  ASSERT_TRUE(audio->ChannelSetPosition(stream, 0, MV_POS_LIVE));
  EXPECT_LT(audio->StreamGetFilePosition(stream, MV_FILEPOS_BEHIND_LIVE), kBytesPerSecond);
  std::this_thread::sleep_for(2s);
  EXPECT_LT(audio->StreamGetFilePosition(stream, MV_FILEPOS_BEHIND_LIVE), kBytesPerSecond);
  const std::vector<std::int16_t> afterLive = LeftChannel(device);
  const std::size_t end = EndOfSound(afterLive);
  ASSERT_GE(end, kProbeFrames);
  auto live = Find(heardRef, afterLive.data() + end - kProbeFrames, kProbeFrames);
  ASSERT_TRUE(live);
  // Without the pause the last sample heard would lie this far on from the one before it.
  const double expected =
      static_cast<double>(*tail + kProbeFrames) / kRate +
      std::chrono::duration<double>(Clock::now() - pausedAt).count();
  EXPECT_NEAR(static_cast<double>(*live + kProbeFrames) / kRate, expected, 1.5);
  // Live came at once: little silence lies between the jump and the live audio.
  std::size_t longest = 0;
  for (std::size_t i = FirstSound(afterLive), run = 0; i < end; ++i) {
    run = afterLive[i] == 0 ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  EXPECT_LT(static_cast<double>(longest) / kRate, 0.5) << "silence at the jump";

  // Freeing the stream (a stop, another station) ends the time shift: the store is gone.
  ASSERT_TRUE(audio->StreamFree(stream));
  EXPECT_TRUE(test::WaitFor([&] { return OpenFilesIn(cache.path()) == 0; }, 3s));
  audio->Free();
  unsetenv("XDG_CACHE_HOME");
}

// A station that is a plain file on a web server comes far faster than real time. Paused, its
// store takes what the pause needs; resumed, the distance stays; live again, the download waits
// for the decoder as a live stream's does.
TEST(TimeShift, AFasterThanRealTimeServerIsTakenOnlyAsFastAsThePauseAndThePlayNeed) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  TempFolder cache;
  setenv("XDG_CACHE_HOME", cache.path().c_str(), 1);
  // 20 times real time.
  test::IcyServer server({"--rate", "320000", "--burst", "16000"});
  auto audio = test::StartEngine({-1, 1000, 3000});
  AudioHandle stream = audio->StreamCreateURL(server.Url(), 0, test::kOpeningFlags, nullptr, nullptr);
  ASSERT_NE(stream, 0u) << audio->ErrorGetCode();
  ASSERT_TRUE(audio->ChannelPlay(stream, false));
  std::this_thread::sleep_for(1s);
  ASSERT_TRUE(audio->ChannelPause(stream)) << audio->ErrorGetCode();
  std::this_thread::sleep_for(2s);
  auto behind = [&] {
    return static_cast<double>(audio->StreamGetFilePosition(stream, MV_FILEPOS_BEHIND_LIVE)) /
           kBytesPerSecond;
  };
  // Two seconds paused, at most a quarter more and a buffer's second: not the forty seconds
  // the server sent meanwhile.
  const double paused = behind();
  EXPECT_GT(paused, 1.5);
  EXPECT_LT(paused, 4.0);
  ASSERT_TRUE(audio->ChannelPlay(stream, false));
  std::this_thread::sleep_for(2s);
  // Playing on, the store runs at most a buffer's second or two further ahead, then keeps its
  // distance. A download that ran free would add nineteen seconds a second here; the slack lets a
  // busy machine's decoder lag by a buffer step or catch up by one.
  const double resumed = behind();
  EXPECT_LT(resumed, paused + 3.0) << "the distance grew while playing on";
  std::this_thread::sleep_for(1s);
  EXPECT_LT(behind(), resumed + 1.5);
  // Live again, as far behind as a live stream's buffer and decoder hold, and no further.
  ASSERT_TRUE(audio->ChannelSetPosition(stream, 0, MV_POS_LIVE));
  std::this_thread::sleep_for(2s);
  const double live = behind();
  EXPECT_LT(live, 3.0) << "live again, the download ran ahead of the decoder";
  std::this_thread::sleep_for(2s);
  EXPECT_LT(behind(), live + 1.5);
  audio->Free();
  unsetenv("XDG_CACHE_HOME");
}

// No store can be made (here: a cache folder that takes no files): pausing fails and the stream
// plays on.
TEST(TimeShift, APauseWithoutAStoreFailsAndThePlayingGoesOn) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const char* cache = std::getenv("XDG_CACHE_HOME");
  const bool hadCache = cache != nullptr;
  const std::string oldCache = hadCache ? cache : "";
  setenv("XDG_CACHE_HOME", "/proc", 1);
  test::IcyServer server;
  auto audio = test::StartEngine({-1, 1000, 3000});
  AudioHandle stream = audio->StreamCreateURL(server.Url(), 0, test::kOpeningFlags, nullptr, nullptr);
  ASSERT_NE(stream, 0u) << audio->ErrorGetCode();
  ASSERT_TRUE(audio->ChannelPlay(stream, false));
  EXPECT_FALSE(audio->ChannelPause(stream));
  EXPECT_EQ(audio->ErrorGetCode(), BASS_ERROR_FILEOPEN);
  EXPECT_TRUE(test::WaitFor(
      [&] { return audio->ChannelIsActive(stream) == BASS_ACTIVE_PLAYING; }, 3s));
  EXPECT_EQ(audio->StreamGetFilePosition(stream, MV_FILEPOS_BEHIND_LIVE), 0);
  audio->Free();
  if (hadCache) {
    setenv("XDG_CACHE_HOME", oldCache.c_str(), 1);
  } else {
    unsetenv("XDG_CACHE_HOME");
  }
}

}  // namespace
}  // namespace mv::testing
