/*
 * Runs the alarm controller on a RadioPlayer over a fake audio library, with wall clock and tick
 * clock moved by hand. Morning holds that world: ten seconds before a weekday alarm, with the last
 * station restored but not playing. A test scripts the streams that should open, creates the
 * controller and lets time go by with Pass(), which runs the queued calls and ticks both player
 * and controller. Changes to the alarm belong before the first Controller() call, which hands it
 * over.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "app/alarm_controller.h"
#include "app/alarm_tone.h"
#include "fakes/fake_audio_library.h"
#include "fakes/fake_tick_clock.h"
#include "fakes/queued_calls.h"

namespace mv::testing {
namespace {

using namespace std::chrono_literals;

constexpr AudioHandle kFavouriteStream = 11;
constexpr AudioHandle kLastStream = 12;
const std::string kFavouriteUrl = "http://127.0.0.1:8000/sabah.mp3";
const std::string kLastUrl = "http://127.0.0.1:8000/gece.mp3";
// Monday 2024-05-13, 06:59:50 in UTC, the zone of these tests.
constexpr std::time_t kBeforeSeven = 1715583590;

CurrentStation Station(const std::string& name, const std::string& code, const std::string& url) {
  CurrentStation station;
  station.StationName = name;
  station.StationCode = code;
  station.StationUrl = url;
  return station;
}

// A short alarm: 07:00 on weekdays, waking to a favourite, with the wall clock and the tick
// clock moved by hand.
struct Morning {
  Morning() {
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
    // No pause between looks at the buffer, so an opening takes hardly any real time.
    m_player.SetBufferingPause(0ms);
    m_player.Restore(Station("Gece Radyosu", "", kLastUrl));
    // Hour and minute keep their default, 07:00. The code below belongs to the second favourite.
    m_alarm.on = true;
    m_alarm.days = kWeekdays;
    m_alarm.stationCode = "sabah";
  }

  // An address without a script fails to open, which several tests use to bring on the chime.
  void Script(const std::string& url, AudioHandle handle) {
    FakeStreamScript script;
    script.handle = handle;
    m_audio.ScriptStream(url, script);
  }

  // Created on first use, so that a test can still change the alarm. The favourites go in as a
  // function and are looked up when the controller asks.
  AlarmController& Controller() {
    if (!m_controller) {
      m_controller.emplace(
          m_player, m_audio, m_ticks, [this] { return m_favourites; }, m_alarm, m_now);
    }
    return *m_controller;
  }

  // Moves both clocks by `ms` in ticks of the controller's period, running the player's thread.
  void Pass(std::uint32_t ms) {
    // Moves in whole ticks, so a time that is no multiple of the period is rounded up.
    for (std::uint32_t done = 0; done < ms; done += AlarmController::kTickMs) {
      m_ticks.Advance(AlarmController::kTickMs);
      m_wallMs += AlarmController::kTickMs;
      m_calls.Run(0ms);
      m_player.Tick();
      // The wall clock counts whole seconds: after 9000 ms the controller sees 06:59:59.
      Controller().Tick(m_now + static_cast<std::time_t>(m_wallMs / 1000));
      // An opening's reports are in before the clocks move on, however busy the machine.
      for (int i = 0; m_settleOpenings && i < 400 && m_player.RunningWorkers() > 0; ++i) {
        // Waits in real time for the opening's worker, at most 400 turns of 5 ms, about two
        // seconds a tick.
        m_calls.Run(5ms);
      }
      m_calls.Run(0ms);
    }
  }

  // From before the alarm until a second after it rang.
  void PassSeven() { Pass(11000); }

  float Volume() { return m_audio.GetVolume(); }

  // Off for an opening that never ends by itself.
  bool m_settleOpenings = true;
  std::time_t m_now = kBeforeSeven;
  std::uint32_t m_wallMs = 0;
  // The player is built on the four members that follow, so they are declared before it. The
  // controller refers to the player and comes last, which destroys it first.
  FakeAudioLibrary m_audio;
  FakeTickClock m_ticks{5000};
  LanguageTexts m_texts;
  QueuedCalls m_calls;
  RadioPlayer m_player{{m_audio, m_texts, m_ticks, "radyo.example", m_calls.Poster(), {}, {}, 80}};
  std::vector<CurrentStation> m_favourites{Station("Akşam", "aksam", "http://127.0.0.1:9/a"),
                                           Station("Sabah FM", "sabah", kFavouriteUrl)};
  AlarmSetting m_alarm;
  std::optional<AlarmController> m_controller;
};

// Tests with a table of cases make a Morning of their own for each case, so that nothing carries
// over.
class AlarmControllerTest : public ::testing::Test, public Morning {};

TEST_F(AlarmControllerTest, RingsAtItsTimeWithItsFavouriteAndFadesInOverAMinute) {
  Script(kFavouriteUrl, kFavouriteStream);
  Controller();
  Pass(9000);
  EXPECT_FALSE(Controller().Waking()) << "06:59:59";
  Pass(2000);
  ASSERT_TRUE(Controller().Waking());
  EXPECT_EQ(m_player.Snapshot().station.StationName, "Sabah FM");
  EXPECT_EQ(m_player.Snapshot().state, PlayerState::kPlaying);
  // The fade starts near silence and rises evenly in decibels to the volume set (80).
  EXPECT_LT(Volume(), 0.8F * 0.01F);
  // Now 30 seconds into the fade, so the gain should be 22.5 dB down. The fade climbs 0.75 dB a
  // second, and the tolerance of 1.5 dB allows for two seconds.
  Pass(29000);
  // Dividing by the set volume of 80 percent leaves the fade's own share.
  const float half = Volume() / 0.8F;
  EXPECT_NEAR(20 * std::log10(half), -45.0 / 2, 1.5);
  // 61 seconds after the ring, just past the end of the fade.
  Pass(31000);
  EXPECT_FLOAT_EQ(Volume(), 0.8F);
  EXPECT_FALSE(Controller().Waking()) << "a station heard through the fade ends the wake-up";
  EXPECT_EQ(Controller().Chime(), 0U);
  // The same occurrence never rings twice; the next one is tomorrow's.
  EXPECT_EQ(Controller().NextRing(m_now + 70), kBeforeSeven + 10 + 24 * 3600);
}

TEST_F(AlarmControllerTest, ADeadOrSilentStationGivesWayToTheChimeFadedInFromWhereItWas) {
  struct Case {
    const char* what;
    std::function<void(Morning&)> script;
    std::uint32_t chimeWithinMs;
  };
  const Case cases[] = {
      {"the opening fails", [](Morning&) {}, 1000},
      {"no audio by the opening deadline",
       [](Morning& test) {
         // Created, but its buffer never fills: it stays connecting.
         FakeStreamScript script;
         script.handle = kFavouriteStream;
         script.positions = {FakeFilePositions{100, 10, 10, 0}};
         test.m_audio.ScriptStream(kFavouriteUrl, script);
         test.m_player.SetBufferingPause(50ms);
         // With settling on, every tick would wait its full two seconds for an opening that does
         // not end.
         test.m_settleOpenings = false;
       },
       AlarmWake::StationDeadlineMs() + 1000},
      {"no station at all",
       [](Morning& test) {
         // Both have to go: with the favourites alone cleared, the alarm would wake to the station
         // played last.
         test.m_favourites.clear();
         test.m_player.Restore(CurrentStation{});
       },
       1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Morning test;
    // Scripted before the controller exists and the clocks move, so the opening at seven finds it.
    c.script(test);
    test.Controller();
    test.PassSeven();
    ASSERT_TRUE(test.Controller().Waking());
    test.Pass(c.chimeWithinMs);
    const AudioHandle chime = test.Controller().Chime();
    ASSERT_NE(chime, 0U);
    EXPECT_NE(test.m_player.Snapshot().state, PlayerState::kConnecting)
        << "an opening still hanging is stopped under the chime";
    // The chime is pushed a cycle at a time and plays at the fading volume.
    const std::vector<std::int16_t> cycle = AlarmChimeCycle();
    // The fake library keeps what was pushed as a string of bytes, so the samples are compared in
    // that form.
    const std::string cycleBytes(reinterpret_cast<const char*>(cycle.data()),
                                 cycle.size() * sizeof(std::int16_t));
    EXPECT_EQ(test.m_audio.Pushed(chime), cycleBytes);
    EXPECT_EQ(test.m_audio.ChannelIsActive(chime), BASS_ACTIVE_PLAYING);
    EXPECT_LT(test.Volume(), 0.8F);
    // Played on, it gets another cycle before the queue runs dry.
    test.m_audio.PlayPushed(chime, cycleBytes.size() / 2);
    // With half a cycle played, one more cycle is queued: exactly two in all, not one for each
    // tick.
    test.Pass(250);
    EXPECT_EQ(test.m_audio.Pushed(chime), cycleBytes + cycleBytes);
    test.Pass(60000);
    EXPECT_FLOAT_EQ(test.Volume(), 0.8F);
    EXPECT_TRUE(test.Controller().Waking()) << "the chime goes on until someone takes over";
  }
}

TEST_F(AlarmControllerTest, TheUserTakesOverWithTheVolumeMuteAStopOrAnotherStation) {
  struct Case {
    const char* what;
    std::function<void(RadioPlayer&)> take;
    // The volume expected after the takeover: the user's new one, or the 80 percent set before
    // where the action does not touch it.
    float volume;
  };
  const Case cases[] = {
      {"the volume bar", [](RadioPlayer& p) { p.SetVolume(50); }, 0.5F},
      {"mute", [](RadioPlayer& p) { p.SetMuted(true); }, 0.0F},
      {"the stop key", [](RadioPlayer& p) { p.Stop(); }, 0.8F},
      {"another station",
       [](RadioPlayer& p) { p.Play(Station("Başka", "", "http://127.0.0.1:9/b")); }, 0.8F},
  };
  // The same four actions are tried over both kinds of wake-up. Without the script the favourite
  // fails to open and the chime is sounding by the time the user acts.
  for (bool chime : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (chime ? ", over the chime" : ", over the station"));
      Morning test;
      if (!chime) test.Script(kFavouriteUrl, kFavouriteStream);
      test.Controller();
      test.PassSeven();
      test.Pass(1000);
      ASSERT_TRUE(test.Controller().Waking());
      // Kept because Chime() gives 0 after the takeover, while the stream itself still has to be
      // checked.
      const AudioHandle tone = test.Controller().Chime();
      ASSERT_EQ(tone != 0, chime);
      c.take(test.m_player);
      test.Pass(250);
      EXPECT_FALSE(test.Controller().Waking());
      EXPECT_EQ(test.Controller().Chime(), 0U);
      if (chime) {
        EXPECT_FALSE(test.m_audio.IsAlive(tone));
      }
      EXPECT_FLOAT_EQ(test.Volume(), c.volume) << "the fade is gone: the user's own volume";
    }
  }
}

TEST_F(AlarmControllerTest, AMutedOrSilencedPlayerWakesAudibleAndOneThatPlaysIsLeftAlone) {
  Script(kFavouriteUrl, kFavouriteStream);
  Script(kLastUrl, kLastStream);
  // Both ways of being silent at once: the wake-up has to lift the mute and raise the volume,
  // which goes to the least waking volume and no further.
  m_player.SetMuted(true);
  m_player.SetVolume(0);
  Controller();
  PassSeven();
  EXPECT_TRUE(Controller().Waking());
  EXPECT_FALSE(m_player.Snapshot().muted);
  EXPECT_EQ(m_player.Snapshot().volume, AlarmController::kLeastWakingVolume);

  Morning listening;
  listening.Script(kLastUrl, kLastStream);
  // Started before seven, so the alarm finds a player in use: no wake-up begins, the station stays
  // and the gain is not faded.
  listening.m_player.Play(listening.m_player.Snapshot().station);
  listening.Controller();
  listening.PassSeven();
  EXPECT_FALSE(listening.Controller().Waking());
  EXPECT_EQ(listening.m_player.Snapshot().station.StationName, "Gece Radyosu");
  EXPECT_FLOAT_EQ(listening.m_player.Gain().Gain(), 0.8F);
}

TEST_F(AlarmControllerTest, WithoutItsFavouriteTheAlarmWakesToTheStationPlayedLast) {
  Script(kLastUrl, kLastStream);
  // Neither code nor name is among the favourites; a match on either would be enough to find one.
  m_alarm.stationCode = "silinmis";
  m_alarm.stationName = "Silinmiş";
  Controller();
  PassSeven();
  ASSERT_TRUE(Controller().Waking());
  EXPECT_EQ(m_player.Snapshot().station.StationName, "Gece Radyosu");
}

}  // namespace
}  // namespace mv::testing
