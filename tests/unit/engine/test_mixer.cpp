/*
 * Checks how a Mixer combines voices: playing ones are summed, scaled by the gain and clipped to
 * 16 bits, while a stopped one keeps its frames. VoiceWith fills a voice's ring before the mixer
 * gets it, so a Render call finds a known number of frames.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "playback/engine/mixer.h"

namespace mv::engine {
namespace {

std::shared_ptr<Voice> VoiceWith(std::vector<std::int16_t> samples, bool playing = true) {
  auto voice = std::make_shared<Voice>(64, 2);
  // The ring counts frames of two samples, hence the half.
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
    // The gain applies to the sum: (1000 + 500) * 0.5 = 750. A sum of 40000 ends at 32767 and
    // -40000 at -32768.
    mixer.SetGain(c.gain);
    mixer.Add(VoiceWith(c.a));
    mixer.Add(VoiceWith(c.b));
    std::vector<std::int16_t> out(2);
    mixer.Render(out.data(), 1);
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
  // Two frames are asked for but the playing voice has one, so the second comes out silent.
  mixer.Render(out.data(), 2);
  EXPECT_EQ(out, (std::vector<std::int16_t>{100, 100, 0, 0}));
  EXPECT_EQ(stopped->Ring().Buffered(), 1u);
  EXPECT_TRUE(dry->Stalled());
  EXPECT_FALSE(dry->Ended());

  auto ending = VoiceWith({5, 5});
  // Running dry after this call counts as the end, not as a stall.
  ending->SetSourceEnded();
  mixer.Add(ending);
  mixer.Remove(dry.get());
  mixer.Render(out.data(), 2);
  EXPECT_TRUE(ending->Ended());
  EXPECT_FALSE(ending->Stalled());
}

}  // namespace
}  // namespace mv::engine
