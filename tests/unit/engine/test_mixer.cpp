#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "playback/engine/mixer.h"

namespace mv::engine {
namespace {

std::shared_ptr<Voice> VoiceWith(std::vector<std::int16_t> samples, bool playing = true) {
  auto voice = std::make_shared<Voice>(64, 2);
  voice->Ring().Write(samples.data(), samples.size() / 2);
  voice->SetPlaying(playing);
  return voice;
}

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
  EXPECT_EQ(out, (std::vector<std::int16_t>{100, 100, 0, 0}));
  EXPECT_EQ(stopped->Ring().Buffered(), 1u);
  EXPECT_TRUE(dry->Stalled());
  EXPECT_FALSE(dry->Ended());

  auto ending = VoiceWith({5, 5});
  ending->SetSourceEnded();
  mixer.Add(ending);
  mixer.Remove(dry.get());
  mixer.Render(out.data(), 2, 1.0f);
  EXPECT_TRUE(ending->Ended());
  EXPECT_FALSE(ending->Stalled());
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
  mixer.Render(out.data(), 3, 1.0f);
  EXPECT_TRUE(shorter->Stalled());
  EXPECT_EQ(mixer.Ready(), 0u) << "the longer voice has given all it had";
  mixer.Remove(longer.get());
  EXPECT_EQ(mixer.Ready(), Mixer::kUnlimited) << "a stalled voice gives silence until refilled";
}

}  // namespace
}  // namespace mv::engine
