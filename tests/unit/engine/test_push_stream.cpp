/*
 * Feeds 16-bit stereo samples into a push stream of the engine and checks what comes out of its
 * mix. The engine's output callback appends each mixed block to a buffer, and the tests poll that
 * buffer for the exact run of samples they put in, so sound that is lost, reordered or scaled
 * wrongly is not found. Init must come before a stream is created. The second test leaves its
 * stream unplayed, so that its queue can only grow.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "playback/engine/audio_engine.h"

namespace mv {
namespace {

using namespace std::chrono_literals;

// The engine on its clock output (device 0), with every mixed sample kept.
class PushedSound {
 public:
  PushedSound()
      : m_audio(CreateAudioEngine([this](const std::int16_t* samples, std::size_t frames) {
          // The callback appends while the test searches, so both take the mutex. A frame is two
          // samples, left then right.
          std::lock_guard lock(m_mutex);
          m_mixed.insert(m_mixed.end(), samples, samples + frames * 2);
        })) {
    EXPECT_TRUE(m_audio->Init(0, 44100, 0, nullptr));
  }
  AudioLibrary& Audio() { return *m_audio; }
  // Whether the mix has carried `samples` in a row, as they are.
  bool Heard(const std::vector<std::int16_t>& samples) {
    std::lock_guard lock(m_mutex);
    return std::search(m_mixed.begin(), m_mixed.end(), samples.begin(), samples.end()) !=
           m_mixed.end();
  }
  bool WaitUntil(const std::function<bool()>& done) {
    // Waits at most 300 times 10 ms, about 3 s, then asks once more so that the last sleep counts
    // too.
    for (int i = 0; i < 300 && !done(); ++i) std::this_thread::sleep_for(10ms);
    return done();
  }

 private:
  std::mutex m_mutex;
  std::vector<std::int16_t> m_mixed;
  // Declared last so that it is destroyed first: the engine's callback uses the mutex and the
  // buffer above.
  std::unique_ptr<AudioLibrary> m_audio;
};

// Stereo frames of a ramp that no other sound makes: 16-bit, left and right apart.
std::vector<std::int16_t> Ramp(int frames, std::int16_t from) {
  std::vector<std::int16_t> samples;
  for (int i = 0; i < frames; ++i) {
    // From 1000 the pairs run (1000, -1000), (1001, -1001) and so on, so swapped or merged
    // channels would not match.
    samples.push_back(static_cast<std::int16_t>(from + i));
    samples.push_back(static_cast<std::int16_t>(-from - i));
  }
  return samples;
}

// StreamPutData counts in bytes: 4410 stereo frames are 8820 samples, or 17640 bytes.
std::uint32_t Bytes(const std::vector<std::int16_t>& samples) {
  return static_cast<std::uint32_t>(samples.size() * sizeof(std::int16_t));
}

TEST(PushStream, WhatIsPutIsMixedAsItCameAtTheMasterGainAndTheStreamEndsWithIt) {
  PushedSound sound;
  AudioLibrary& audio = sound.Audio();
  const AudioHandle push = audio.StreamCreatePush(44100, 2, 0);
  ASSERT_NE(push, 0U);
  const std::vector<std::int16_t> first = Ramp(4410, 1000);
  EXPECT_EQ(audio.StreamPutData(push, first.data(), Bytes(first)), Bytes(first));
  EXPECT_EQ(audio.StreamPutData(push, nullptr, 0), Bytes(first)) << "nothing played yet";
  EXPECT_EQ(audio.ChannelIsActive(push), BASS_ACTIVE_STOPPED);
  ASSERT_TRUE(audio.ChannelPlay(push, false));
  EXPECT_TRUE(sound.WaitUntil([&] { return sound.Heard(first); }));
  // Run dry it stalls, and plays on from what comes next.
  EXPECT_TRUE(sound.WaitUntil([&] { return audio.ChannelIsActive(push) == BASS_ACTIVE_STALLED; }));
  // The stream is stalled here, so the whole second ramp is mixed at the new gain.
  ASSERT_TRUE(audio.SetVolume(0.5F));
  const std::vector<std::int16_t> second = Ramp(4410, 8000);
  // The end flag travels in the length argument. Playback may already be eating the queue, so the
  // returned amount is not fixed.
  EXPECT_GE(audio.StreamPutData(push, second.data(), Bytes(second) | BASS_STREAMPROC_END), 0);
  std::vector<std::int16_t> halved;
  // Halves round away from zero: 8001 becomes 4001 and -8001 becomes -4001. The search is exact,
  // so the engine's rounding has to agree.
  for (std::int16_t s : second) halved.push_back(static_cast<std::int16_t>(std::round(s * 0.5F)));
  EXPECT_TRUE(sound.WaitUntil([&] { return sound.Heard(halved); }));
  EXPECT_TRUE(sound.WaitUntil([&] { return audio.ChannelIsActive(push) == BASS_ACTIVE_STOPPED; }))
      << "its end was put: it stops once that has played";
  EXPECT_EQ(audio.StreamPutData(push, second.data(), Bytes(second)), -1);
  EXPECT_EQ(audio.ErrorGetCode(), BASS_ERROR_ENDED);
  EXPECT_TRUE(audio.StreamFree(push));
  EXPECT_EQ(audio.StreamPutData(push, nullptr, 0), -1);
  EXPECT_EQ(audio.ErrorGetCode(), BASS_ERROR_HANDLE);
}

TEST(PushStream, WhatCannotBeTakenIsRefusedWhole) {
  PushedSound sound;
  AudioLibrary& audio = sound.Audio();
  EXPECT_EQ(audio.StreamCreatePush(48000, 2, 0), 0U);
  EXPECT_EQ(audio.ErrorGetCode(), BASS_ERROR_FORMAT) << "the output's rate only";
  EXPECT_EQ(audio.StreamCreatePush(44100, 1, 0), 0U);
  EXPECT_EQ(audio.ErrorGetCode(), BASS_ERROR_FORMAT);
  const AudioHandle push = audio.StreamCreatePush(44100, 2, 0);
  ASSERT_NE(push, 0U);
  const std::vector<std::int16_t> second = Ramp(44100, 0);
  std::int64_t queued = 0;
  int seconds = 0;
  // Unplayed, the queue fills: the put that does not fit takes nothing.
  while ((queued = audio.StreamPutData(push, second.data(), Bytes(second))) >= 0) ++seconds;
  EXPECT_EQ(audio.ErrorGetCode(), BASS_ERROR_MEM);
  EXPECT_GE(seconds, 4) << "a few seconds fit";
  // The total is a whole number of seconds, which shows that the refused put left no part of
  // itself behind.
  EXPECT_EQ(audio.StreamPutData(push, nullptr, 0), std::int64_t{seconds} * Bytes(second));
  EXPECT_EQ(audio.StreamPutData(push, second.data(), 3), -1) << "half a frame";
  EXPECT_EQ(audio.ErrorGetCode(), BASS_ERROR_ILLPARAM);
  auto idle = CreateAudioEngine();
  EXPECT_EQ(idle->StreamCreatePush(44100, 2, 0), 0U);
  EXPECT_EQ(idle->ErrorGetCode(), BASS_ERROR_INIT);
}

}  // namespace
}  // namespace mv
