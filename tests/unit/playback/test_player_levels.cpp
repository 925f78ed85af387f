/*
 * Checks how RadioPlayer and LevelMemory together carry a station's levelling gain from one play
 * to the next. A test plays a scripted stream, sets the gain its levelling has reached, then ends
 * the play or ticks through a slow cycle, and reads the level file for what was kept. The
 * following play must start at that gain while levelling is on, and at 0 dB while it is off. The
 * last test covers the volume shared by the audio library and the movie player.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "fakes/fake_audio_library.h"
#include "fakes/fake_tick_clock.h"
#include "fakes/flash_control_fake.h"
#include "fakes/queued_calls.h"
#include "playback/level_memory.h"
#include "playback/radio_player.h"
#include "unit/temp_folder.h"

namespace mv::testing {
namespace {

using namespace std::chrono_literals;

constexpr AudioHandle kFirst = 7;
constexpr AudioHandle kSecond = 8;
const std::string kAddress = "http://127.0.0.1:8000/radyo.mp3";

// The player on a scripted library with the stations' levelling gains in a file.
class PlayerLevelsTest : public ::testing::Test {
 protected:
  PlayerLevelsTest() { m_player.SetBufferingPause(0ms); }

  CurrentStation Station(const std::string& code) {
    CurrentStation station;
    station.StationName = "Radyo " + code;
    station.StationCode = code;
    // Stations here share one address, so their codes alone keep their levels apart, and each Play
    // can script that address anew with another handle.
    station.StationUrl = kAddress;
    return station;
  }
  // Plays `station` as stream `handle` until it is heard.
  void Play(const CurrentStation& station, AudioHandle handle) {
    FakeStreamScript script;
    script.handle = handle;
    m_audio.ScriptStream(kAddress, script);
    m_player.Play(station);
    for (int i = 0; i < 1000 && !(m_player.RunningWorkers() == 0 &&
                                  m_player.Snapshot().state == PlayerState::kPlaying);
         ++i) {
      m_calls.Run(5ms);
    }
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(m_player.Snapshot().state, PlayerState::kPlaying);
  }
  // The start gain the player set before the last creation, in dB.
  double StartDb() {
    // The setting is stored as unsigned hundredths of a dB, so the cast restores the sign: -7.25
    // dB is held as 4294966571, which becomes -725 and then -7.25.
    return static_cast<std::int32_t>(m_audio.Config(MV_CONFIG_LEVEL_GAIN).back()) / 100.0;
  }
  std::optional<double> Kept(const std::string& code) {
    // Loads a fresh instance instead of asking m_levels, so the answer is what has reached the
    // disk.
    LevelMemory file(m_folder.path() + "/melodivanta.lvl");
    file.Load();
    return file.GainDb(LevelKey(code, kAddress));
  }

  TempFolder m_folder;
  FakeAudioLibrary m_audio;
  FakeTickClock m_clock{1000};
  LanguageTexts m_texts;
  QueuedCalls m_calls;
  LevelMemory m_levels{m_folder.path() + "/melodivanta.lvl"};
  // Declared last, so it is destroyed first, while the library, clock, calls and level memory it
  // was given still exist.
  RadioPlayer m_player{
      {m_audio, m_texts, m_clock, "radyo.example", m_calls.Poster(), {}, {}, 100, &m_levels}};
};

TEST_F(PlayerLevelsTest, ASecondPlayStartsAtTheGainTheFirstEndedWith) {
  m_player.SetLevelling(true);
  EXPECT_EQ(m_audio.Config(MV_CONFIG_LEVELLING), std::vector<std::uint32_t>{1});
  Play(Station("kral"), kFirst);
  EXPECT_EQ(StartDb(), 0.0) << "a station never heard starts at 0 dB";
  m_audio.SetLevelGain(kFirst, -7.25F);
  // Another station ends it: its gain is kept under its own code.
  Play(Station("slow"), kSecond);
  EXPECT_EQ(Kept("kral"), -7.25);
  m_audio.SetLevelGain(kSecond, 4.5F);
  m_player.Stop();
  EXPECT_EQ(Kept("slow"), 4.5);

  Play(Station("kral"), kFirst);
  EXPECT_DOUBLE_EQ(StartDb(), -7.25);
  float reported = 0;
  ASSERT_TRUE(m_audio.ChannelGetAttribute(kFirst, MV_ATTRIB_LEVEL_GAIN, reported));
  EXPECT_FLOAT_EQ(reported, -7.25F) << "the stream itself begins there";
}

TEST_F(PlayerLevelsTest, ALongPlayIsKeptOnTheSlowCycleAndNothingIsKeptWhileLevellingIsOff) {
  m_player.SetLevelling(true);
  Play(Station("kral"), kFirst);
  m_audio.SetLevelGain(kFirst, -3.0F);
  // Runs one tick more than a slow cycle holds. m_clock is not advanced, so the number of ticks is
  // what brings the cycle round, with the station still playing.
  for (int i = 0; i <= RadioPlayer::kSlowCycleMs / RadioPlayer::kTickMs; ++i) m_player.Tick();
  EXPECT_EQ(Kept("kral"), -3.0) << "a crash later loses nothing";

  m_player.SetLevelling(false);
  EXPECT_EQ(m_audio.Config(MV_CONFIG_LEVELLING).back(), 0U);
  // Levelling is already off, so the Stop below must not write this 0 over the -3 kept before.
  m_audio.SetLevelGain(kFirst, 0.0F);
  m_player.Stop();
  EXPECT_EQ(Kept("kral"), -3.0) << "gliding back to unity is not the station's level";
  Play(Station("kral"), kFirst);
  EXPECT_EQ(StartDb(), 0.0) << "off, a station starts as it comes";
}

TEST_F(PlayerLevelsTest, TheAlarmsFadeJoinsTheOneGainAndLevellingReachesTheMoviePlayer) {
  auto flash = std::make_unique<FakeFlashControl>();
  // Taken before the pointer is moved: the player then owns the object, but its address stays the
  // same.
  FakeFlashControl& movie = *flash;
  m_player.SetLevelling(true);
  m_player.SetFlash(std::move(flash));
  EXPECT_TRUE(movie.Levelling());
  m_player.SetVolume(80);
  m_player.SetAlarmFade(0.25F);
  // The factors multiply: volume 80 with a fade of 0.25 gives 0.8 * 0.25 = 0.2, for both outputs.
  // Muting overrides the product without losing it.
  EXPECT_FLOAT_EQ(m_audio.GetVolume(), 0.2F);
  EXPECT_FLOAT_EQ(movie.Volume(), 0.2F);
  m_player.SetMuted(true);
  EXPECT_FLOAT_EQ(m_audio.GetVolume(), 0.0F);
  m_player.SetMuted(false);
  m_player.SetAlarmFade(1.0F);
  EXPECT_FLOAT_EQ(m_audio.GetVolume(), 0.8F);
  m_player.SetLevelling(false);
  EXPECT_FALSE(movie.Levelling());
}

}  // namespace
}  // namespace mv::testing
