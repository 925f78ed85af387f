/*
 * Checks how the mixer combines voices and what it reports about them, using short sample
 * sequences whose mixed result can be worked out by hand. Each test fills a voice's ring, marks
 * the voice as playing or stopped, adds it to a mixer and renders a period. The output and the
 * voice's state are then compared with what the ring held. Nothing refills the rings, so asking
 * for more frames than were written is how a test makes a voice run dry.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <vector>

#include "playback/engine/mixer.h"

namespace mv::engine {
namespace {

// Takes interleaved stereo, so the ring is given half as many frames as there are samples. The
// ring is built for 64 frames, which bounds how much a test can pass here.
std::shared_ptr<Voice> VoiceWith(std::vector<std::int16_t> samples, bool playing = true) {
  auto voice = std::make_shared<Voice>(64, 2);
  voice->Ring().Write(samples.data(), samples.size() / 2);
  voice->SetPlaying(playing);
  return voice;
}

// The third case sums to 40000 and -40000, which must stop at 32767 and -32768 instead of wrapping
// round. The second halves the sum: 1500 becomes 750.
TEST(Mixer, SumsPlayingVoicesAppliesTheGainAndClips) {
  struct Case {
    std::vector<std::int16_t> a, b;
    float gain;
    std::vector<std::int16_t> expected;
  } cases[] = {
      {{1000, -1000}, {500, 500}, 1.0f, {1500, -500}},
      {{1000, -1000}, {500, 500}, 0.5f, {750, -250}},
      {{30000, -30000}, {10000, -10000}, 1.0f, {32767, -32768}},
      {{1000, 1000}, {0, 0}, 0.0f, {0, 0}},
  };
  for (const Case& c : cases) {
    Mixer mixer(2);
    mixer.Add(VoiceWith(c.a));
    mixer.Add(VoiceWith(c.b));
    std::vector<std::int16_t> out(2);
    mixer.Render(out.data(), 1, c.gain);
    EXPECT_EQ(out, c.expected);
  }
}

TEST(Mixer, AStoppedVoiceKeepsItsFramesAndADryOneStalls) {
  Mixer mixer(2);
  auto stopped = VoiceWith({7, 7}, false);
  auto dry = VoiceWith({100, 100});
  mixer.Add(stopped);
  mixer.Add(dry);
  std::vector<std::int16_t> out(4);
  mixer.Render(out.data(), 2, 1.0f);
  // The dry voice has one frame for a period of two, so the second is silence. Had the stopped
  // voice been mixed in, the first would read 107.
  EXPECT_EQ(out, (std::vector<std::int16_t>{100, 100, 0, 0}));
  EXPECT_EQ(stopped->Ring().Buffered(), 1u);
  EXPECT_TRUE(dry->Stalled());
  EXPECT_FALSE(dry->Ended());

  auto ending = VoiceWith({5, 5});
  // Running dry after the source has ended counts as the end, not as a stall; the dry voice above
  // differs only in lacking this call.
  ending->SetSourceEnded();
  mixer.Add(ending);
  mixer.Remove(dry.get());
  mixer.Render(out.data(), 2, 1.0f);
  EXPECT_TRUE(ending->Ended());
  EXPECT_FALSE(ending->Stalled());
}

// A server may ask for seconds at once: the period is mixed in blocks, each frame where it
// belongs, and a voice that runs dry part way through leaves the rest silent.
TEST(Mixer, APeriodLongerThanABlockKeepsEveryFrameInOrder) {
  constexpr std::size_t kFrames = 5000;
  constexpr std::size_t kHeld = 3500;
  auto voice = std::make_shared<Voice>(kFrames, 2);
  std::vector<std::int16_t> samples(kHeld * 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<std::int16_t>(i % 30000);
  }
  voice->Ring().Write(samples.data(), kHeld);
  voice->SetPlaying(true);
  Mixer mixer(2);
  mixer.Add(voice);
  // Filled with ones so that the zeros checked below must have been written by Render.
  std::vector<std::int16_t> out(kFrames * 2, 1);
  EXPECT_TRUE(mixer.Render(out.data(), kFrames, 1.0f));
  EXPECT_TRUE(std::equal(samples.begin(), samples.end(), out.begin()));
  EXPECT_TRUE(
      std::all_of(out.begin() + kHeld * 2, out.end(), [](std::int16_t s) { return s == 0; }));
  EXPECT_TRUE(voice->Stalled());
}

// An output that queues far ahead writes only what every voice that plays now holds.
TEST(Mixer, ReadyIsWhatTheShortestSoundingVoiceHolds) {
  Mixer mixer(2);
  EXPECT_EQ(mixer.Ready(), Mixer::kUnlimited);
  auto stopped = VoiceWith({1, 1}, false);
  mixer.Add(stopped);
  EXPECT_EQ(mixer.Ready(), Mixer::kUnlimited) << "a stopped voice gives silence for ever";
  auto longer = VoiceWith({1, 1, 2, 2, 3, 3});
  auto shorter = VoiceWith({4, 4, 5, 5});
  mixer.Add(longer);
  mixer.Add(shorter);
  EXPECT_EQ(mixer.Ready(), 2u);
  std::vector<std::int16_t> out(6);
  // Three frames are asked for: the shorter voice runs out after two and stalls, while the longer
  // gives its third and is left empty but not stalled.
  mixer.Render(out.data(), 3, 1.0f);
  EXPECT_TRUE(shorter->Stalled());
  EXPECT_EQ(mixer.Ready(), 0u) << "the longer voice has given all it had";
  mixer.Remove(longer.get());
  EXPECT_EQ(mixer.Ready(), Mixer::kUnlimited) << "a stalled voice gives silence until refilled";
}

// The spectrum shows what is heard: with 0.4 s queued on the server, that is not what was
// mixed last.
TEST(Mixer, TheHistoryEndsWhereTheOutputIsHeard) {
  constexpr std::size_t kFrames = 3000;
  auto voice = std::make_shared<Voice>(kFrames, 2);
  std::vector<std::int16_t> ramp;
  for (std::size_t f = 0; f < kFrames; ++f) {
    // Both channels carry the frame number, so a value read from the history tells which frame it
    // came from.
    ramp.insert(ramp.end(), 2, static_cast<std::int16_t>(f));
  }
  voice->Ring().Write(ramp.data(), kFrames);
  voice->SetPlaying(true);
  Mixer mixer(2);
  mixer.Add(voice);
  std::vector<std::int16_t> out(kFrames * 2);
  mixer.Render(out.data(), kFrames, 1.0f);

  struct Case {
    std::size_t unheard;
    float newest;  // the last value the history gives
    float oldest;
  } cases[] = {
      {0, 2999, 1976},
      {500, 2499, 1476},
      {2500, 499, 0},  // reaches back before the first frame: silence
  };
  std::array<float, Voice::kHistory> history;
  for (const Case& c : cases) {
    voice->History(history, c.unheard);
    // The history holds floats scaled down by 32768; multiplying restores the frame number.
    EXPECT_FLOAT_EQ(history.back() * 32768.0f, c.newest) << c.unheard;
    EXPECT_FLOAT_EQ(history.front() * 32768.0f, c.oldest) << c.unheard;
  }

  EXPECT_EQ(mixer.UnheardFrames(44100), 0u) << "an output that never said";
  mixer.SetHeardBy(std::chrono::steady_clock::now() + std::chrono::milliseconds(400));
  // 0.4 s at 44100 Hz is 17640 frames. The tolerance of 900, about 20 ms, allows for time passing
  // between setting the moment and asking.
  EXPECT_NEAR(static_cast<double>(mixer.UnheardFrames(44100)), 17640, 900);
  mixer.SetHeardBy(std::chrono::steady_clock::now() - std::chrono::milliseconds(1));
  EXPECT_EQ(mixer.UnheardFrames(44100), 0u) << "all heard";
}

}  // namespace
}  // namespace mv::engine
