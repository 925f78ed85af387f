#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "e2e/engine/engine_peers.h"

namespace mv::test {
namespace {

using namespace std::chrono_literals;

// Interleaved stereo 16-bit frames from `from` (bytes) to the end of the file.
std::vector<float> LeftChannel(const std::filesystem::path& file, std::uintmax_t from) {
  std::ifstream in(file, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(from - from % 4));
  std::vector<float> left;
  std::int16_t frame[2];
  while (in.read(reinterpret_cast<char*>(frame), sizeof frame)) {
    left.push_back(frame[0] / 32768.0f);
  }
  return left;
}

// Power at `hz` (Goertzel), 44.1 kHz.
double PowerAt(const std::vector<float>& s, double hz) {
  double w = 2 * std::numbers::pi * hz / 44100;
  double c = 2 * std::cos(w), p1 = 0, p2 = 0;
  for (float x : s) {
    double p0 = x + c * p1 - p2;
    p2 = p1;
    p1 = p0;
  }
  return (p1 * p1 + p2 * p2 - c * p1 * p2) / static_cast<double>(s.size());
}

double Rms(const std::vector<float>& s) {
  double sum = 0;
  for (float x : s) {
    sum += double{x} * x;
  }
  return std::sqrt(sum / static_cast<double>(s.size()));
}

// No Pulse server answers here (the tests' environment): SDL's disk driver is the output.
TEST(Output, TheSoundDeviceGetsTheToneAtTheVolumeSetAndNothingWhileHeld) {
  std::filesystem::path pcm = std::filesystem::temp_directory_path() /
                              ("mv-disk-" + std::to_string(::getpid()) + ".raw");
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", pcm.c_str(), 1);
  IcyServer server;
  auto audio = StartEngine({-1, 1000, 3000});
  AudioHandle stream = audio->StreamCreateURL(server.Url(), 0, kOpeningFlags, nullptr, nullptr);
  ASSERT_NE(stream, 0u) << audio->ErrorGetCode();
  ASSERT_TRUE(audio->ChannelPlay(stream, false));
  auto size = [&] { return std::filesystem::file_size(pcm); };
  std::this_thread::sleep_for(1500ms);
  EXPECT_FALSE(ThreadRuns("pulse output"));

  auto full = LeftChannel(pcm, size() / 2);
  ASSERT_GT(full.size(), 8192u);
  double tone = PowerAt(full, 440);
  for (double other : {220.0, 660.0, 880.0, 1000.0, 3000.0}) {
    EXPECT_GT(tone, 1000 * PowerAt(full, other)) << other;
  }

  ASSERT_TRUE(audio->SetVolume(0.5f));
  EXPECT_FLOAT_EQ(audio->GetVolume(), 0.5f);
  // SDL's own buffer of 2048 frames was mixed before the change.
  std::uintmax_t changed = size() + 2 * 8192;
  std::this_thread::sleep_for(1000ms);
  auto half = LeftChannel(pcm, changed);
  ASSERT_GT(half.size(), 8192u);
  EXPECT_NEAR(Rms(half) / Rms(full), 0.5, 0.05);

  ASSERT_TRUE(audio->Stop());
  EXPECT_EQ(audio->ChannelIsActive(stream), BASS_ACTIVE_PAUSED);
  std::uintmax_t held = size();
  std::this_thread::sleep_for(700ms);
  EXPECT_EQ(size(), held);
  ASSERT_TRUE(audio->Start());
  EXPECT_TRUE(WaitFor([&] { return size() > held + 16384; }, 3s));
  EXPECT_EQ(audio->ChannelIsActive(stream), BASS_ACTIVE_PLAYING);
  audio->Free();
  std::filesystem::remove(pcm);
}

// An idle player holds no sound device and keeps no thread of the engine: the output opens
// when a stream plays and closes when the last one stops, is held, is freed or ends.
TEST(Output, TheOutputRunsOnlyWhileAStreamPlays) {
  struct Case {
    int device;
    const char* thread;  // the output's own thread
  } cases[] = {{-1, "SDLAudio"}, {0, "null output"}};
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  IcyServer server;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.thread);
    // 32 kB of audio (2 s), then the source is gone for good: the stream ends by itself.
    IcyServer ending({"--mode", "close", "--burst", "32768", "--after", "32768"});
    auto audio = StartEngine({c.device, 1000, 3000});
    // A broken stream tries to come back for a while; this one gives up soon.
    audio->SetConfig(MV_CONFIG_NET_RECONNECT, 2500);
    // Set-up tries the device and closes it again; the closing thread outlives the device's.
    EXPECT_TRUE(WaitFor([&] { return !ThreadRuns("closing output") && !ThreadRuns(c.thread); }, 5s))
        << "set up";
    AudioHandle stream = audio->StreamCreateURL(server.Url(), 0, kOpeningFlags, nullptr, nullptr);
    ASSERT_NE(stream, 0u) << audio->ErrorGetCode();
    EXPECT_FALSE(ThreadRuns(c.thread)) << "created";
    ASSERT_TRUE(audio->Start());
    EXPECT_FALSE(ThreadRuns(c.thread)) << "started with nothing playing";
    ASSERT_TRUE(audio->ChannelPlay(stream, false));
    EXPECT_TRUE(ThreadStarts(c.thread)) << "playing";
    ASSERT_TRUE(audio->Stop());
    EXPECT_TRUE(ThreadEnds(c.thread)) << "held";
    EXPECT_EQ(audio->ChannelIsActive(stream), BASS_ACTIVE_PAUSED);
    ASSERT_TRUE(audio->Start());
    EXPECT_TRUE(ThreadStarts(c.thread)) << "started again";
    ASSERT_TRUE(audio->StreamFree(stream));
    EXPECT_TRUE(ThreadEnds(c.thread)) << "freed";
    EXPECT_TRUE(WaitFor([&] { return !ThreadRuns("stream "); }, 3s))
        << "the freed stream's threads are still there";

    AudioHandle shortLived =
        audio->StreamCreateURL(ending.Url(), 0, kOpeningFlags, nullptr, nullptr);
    ASSERT_NE(shortLived, 0u) << audio->ErrorGetCode();
    ASSERT_TRUE(audio->ChannelPlay(shortLived, false));
    EXPECT_TRUE(ThreadStarts(c.thread)) << "the short stream plays";
    EXPECT_TRUE(WaitFor([&] { return !ThreadRuns(c.thread); }, 15s)) << "it ended";
    EXPECT_EQ(audio->ChannelIsActive(shortLived), BASS_ACTIVE_STOPPED);
    audio->Free();
  }
}

TEST(Output, TheSpectrumOfA440HzTonePeaksInBin10WhilePlayingOnly) {
  IcyServer server;
  auto audio = StartEngine();
  AudioHandle stream = audio->StreamCreateURL(server.Url(), 0, kOpeningFlags, nullptr, nullptr);
  ASSERT_NE(stream, 0u) << audio->ErrorGetCode();
  std::vector<float> fft(513, -1.0f);
  EXPECT_EQ(audio->ChannelGetData(stream, fft, BASS_DATA_FFT1024), -1);
  ASSERT_TRUE(audio->ChannelPlay(stream, false));
  std::this_thread::sleep_for(500ms);
  ASSERT_EQ(audio->ChannelGetData(stream, fft, BASS_DATA_FFT1024), 2048);
  auto peak = std::max_element(fft.begin(), fft.begin() + 512);
  EXPECT_NEAR(peak - fft.begin(), 10, 1);
  // The generated tone is at an eighth of full scale, between two bins' centres.
  EXPECT_GT(*peak, 0.03f);
  EXPECT_EQ(fft[512], -1.0f);  // only 512 values are written
  audio->Stop();
  EXPECT_EQ(audio->ChannelGetData(stream, fft, BASS_DATA_FFT1024), -1);
  audio->Free();
}

}  // namespace
}  // namespace mv::test
