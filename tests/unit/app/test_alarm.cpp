/*
 * Tests the alarm's parts without a player: when it rings next, whether a poll rings, how its
 * settings are parsed, how the volume fades in, when the chime replaces the station, and what the
 * chime sounds like. Most tests walk a table of named cases, and the name appears in a failure's
 * trace. Moments are written in UTC while alarms are set in local time. The zone comes from the TZ
 * variable, which belongs to the whole process and is not put back, so a test that depends on
 * local time sets it first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <numbers>
#include <string>
#include <vector>

#include "app/alarm.h"
#include "app/alarm_tone.h"
#include "fakes/fake_tick_clock.h"

namespace mv {
namespace {

// Central Europe's rules, written out so that no time zone database is needed: summer time
// from the last Sunday of March, 02:00 -> 03:00, to the last Sunday of October, 03:00 -> 02:00.
constexpr const char* kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";
// POSIX counts offsets west of Greenwich as positive, so -3 means three hours ahead of UTC. There
// is no summer time rule: 07:00 here is 04:00 UTC all year.
constexpr const char* kIstanbul = "<+03>-3";

// Changing TZ alone is not enough; tzset() makes the C library take the new zone over.
void UseZone(const char* zone) {
  ::setenv("TZ", zone, 1);
  ::tzset();
}

// "2024-03-31 01:00" as UTC seconds.
std::time_t Utc(const char* text) {
  // Zeroed because strptime() sets just the fields it parses. The format includes seconds, so a
  // text without them fails. timegm() reads the fields as UTC whatever zone is set, where mktime()
  // would shift them.
  std::tm t{};
  EXPECT_NE(::strptime(text, "%Y-%m-%d %H:%M:%S", &t), nullptr) << text;
  return ::timegm(&t);
}

std::string UtcText(std::optional<std::time_t> t) {
  // An absent time becomes a word, so that it can stand in a table beside the real ones.
  if (!t) return "never";
  std::tm tm{};
  ::gmtime_r(&*t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
  return text;
}

TEST(Alarm, TheNextRingAcrossMidnightsWeekdaysAndClockChanges) {
  struct Case {
    const char* what;
    const char* zone;
    int hour, minute;
    // One bit a day with Monday lowest: 0x05 is Monday and Wednesday, 0x10 is Friday. Days are
    // local ones, so Monday's midnight in Berlin is still Sunday 22:00 in UTC.
    WeekDays days;
    const char* now;    // UTC
    const char* rings;  // UTC, or "never"
  };
  // Berlin is one hour ahead of UTC in winter and two in summer. On 31 March the clock jumps from
  // 02:00 to 03:00 at 01:00 UTC, so 02:30 does not exist and the alarm rings at the jump. On 27
  // October 02:30 comes twice, at 00:30 and 01:30 UTC; the first one rings, and asked at that
  // moment the answer is already the next day's 02:30, now 01:30 UTC.
  const Case cases[] = {
      {"later today", kBerlin, 7, 0, kEveryDay, "2024-05-10 04:59:00", "2024-05-10 05:00:00"},
      {"at the minute itself: tomorrow", kBerlin, 7, 0, kEveryDay, "2024-05-10 05:00:00",
       "2024-05-11 05:00:00"},
      {"midnight, seconds before it", kBerlin, 0, 0, kEveryDay, "2024-05-10 21:59:30",
       "2024-05-10 22:00:00"},
      {"midnight of a weekday, from Friday night", kBerlin, 0, 0, kWeekdays, "2024-05-10 21:59:00",
       "2024-05-12 22:00:00"},
      {"23:59 on Sunday, weekdays: Monday's", kBerlin, 23, 59, kWeekdays, "2024-05-12 21:58:00",
       "2024-05-13 21:59:00"},
      {"chosen days", kBerlin, 7, 0, 0x05 /* mon, wed */, "2024-05-08 06:00:00",
       "2024-05-13 05:00:00"},
      {"the one chosen day is today, passed", kBerlin, 7, 0, 0x10 /* fri */, "2024-05-10 06:00:00",
       "2024-05-17 05:00:00"},
      {"a time the spring night skips rings as the clock jumps", kBerlin, 2, 30, kEveryDay,
       "2024-03-30 11:00:00", "2024-03-31 01:00:00"},
      {"the skipped hour's start", kBerlin, 2, 0, kEveryDay, "2024-03-30 11:00:00",
       "2024-03-31 01:00:00"},
      {"the morning after the jump", kBerlin, 7, 0, kEveryDay, "2024-03-30 11:00:00",
       "2024-03-31 05:00:00"},
      {"a time the autumn night doubles rings at the first", kBerlin, 2, 30, kEveryDay,
       "2024-10-26 10:00:00", "2024-10-27 00:30:00"},
      {"and not again at the second", kBerlin, 2, 30, kEveryDay, "2024-10-27 00:30:00",
       "2024-10-28 01:30:00"},
      {"the morning after falling back", kBerlin, 7, 0, kEveryDay, "2024-10-26 10:00:00",
       "2024-10-27 06:00:00"},
      {"a year's last minute", kIstanbul, 0, 0, kEveryDay, "2024-12-31 20:59:00",
       "2024-12-31 21:00:00"},
      {"no day chosen", kIstanbul, 7, 0, 0, "2024-05-10 00:00:00", "never"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UseZone(c.zone);
    AlarmSetting alarm{true, c.hour, c.minute, c.days, "", ""};
    EXPECT_EQ(UtcText(NextAlarm(alarm, Utc(c.now))), c.rings);
  }
  // A default setting is switched off, which gives no time at all.
  AlarmSetting off;
  EXPECT_FALSE(NextAlarm(off, Utc("2024-05-10 00:00:00")));
}

TEST(Alarm, EachOccurrenceRingsOnceAndNeverHoursLate) {
  UseZone(kIstanbul);
  const AlarmSetting alarm{true, 7, 0, kEveryDay, "", ""};
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, bool>> polls;  // UTC poll times and whether each rings
  };
  // The alarm is due at 04:00 UTC. Twenty minutes late still rings and two hours late does not, so
  // the limit lies somewhere between. In the last case the wall clock passes 04:00 twice, and the
  // occurrence that has rung stays done.
  const Case cases[] = {
      {"polled every few seconds",
       {{"2024-05-10 03:59:55", false},
        {"2024-05-10 04:00:01", true},
        {"2024-05-10 04:00:06", false},
        {"2024-05-11 04:00:02", true}}},
      {"set for a minute already past: tomorrow",
       {{"2024-05-10 04:00:30", false}, {"2024-05-11 04:00:01", true}}},
      {"woken from sleep 20 minutes late",
       {{"2024-05-10 03:00:00", false}, {"2024-05-10 04:20:00", true}}},
      {"woken from sleep two hours late",
       {{"2024-05-10 03:00:00", false}, {"2024-05-10 06:00:00", false}}},
      {"the clock set back over the ring",
       {{"2024-05-10 03:59:58", false},
        {"2024-05-10 04:00:02", true},
        {"2024-05-10 03:58:00", false},
        {"2024-05-10 04:00:04", false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One schedule serves all polls of a case, because it remembers what has rung. It starts a
    // second before the first poll: in the second case that is 04:00:29, after the ring was due,
    // so it waits for the next day.
    AlarmSchedule schedule(Utc(c.polls.front().first) - 1);
    for (const auto& [when, rings] : c.polls)
      EXPECT_EQ(schedule.Poll(alarm, Utc(when)), rings) << when;
  }
}

TEST(Alarm, TheTimeDaysAndStationAsTheSettingsPageGivesThem) {
  AlarmSetting alarm;
  // Blanks around the time and a one-digit hour are accepted, and the text form pads the hour to
  // two digits. The minutes need both digits, as "7:5" below shows.
  EXPECT_TRUE(ParseAlarmTime(" 7:05 ", alarm));
  EXPECT_EQ(AlarmTimeText(alarm), "07:05");
  for (const char* bad : {"7", "7:5", "24:00", "07:60", "07:00x", "-1:00", ""}) {
    EXPECT_FALSE(ParseAlarmTime(bad, alarm)) << bad;
  }
  const std::pair<WeekDays, const char*> days[] = {{kEveryDay, "every"},
                                                   {kWeekdays, "weekdays"},
                                                   {0, "none"},
                                                   {0x41, "mon,sun"},
                                                   {0x60, "sat,sun"}};
  for (const auto& [bits, text] : days) {
    EXPECT_EQ(AlarmDaysText(bits), text);
    EXPECT_EQ(ParseAlarmDays(text), bits) << text;
  }
  EXPECT_EQ(ParseAlarmDays("Weekdays"), kWeekdays);
  // An empty text is an error and differs from "none", which is a valid set without days.
  EXPECT_EQ(ParseAlarmDays(""), std::nullopt);
  EXPECT_EQ(ParseAlarmDays("mon,,tue"), std::nullopt);

  // Two favourites share a name on purpose. The code tells them apart, so "TRT3" finds index 2;
  // once the code is gone the name decides and the first match, index 1, is taken. An empty code
  // matches nothing, or the first favourite would answer to a setting that names no station.
  const std::vector<StationKey> favourites = {
      {"", "Kendi Radyom"}, {"KRAL", "Kral FM"}, {"TRT3", "Kral FM"}};
  const struct {
    const char* code;
    const char* name;
    std::optional<std::size_t> found;
  } stations[] = {
      {"", "", std::nullopt},   // the station played last
      {"TRT3", "", 2},          // by code
      {"", "Kendi Radyom", 0},  // an own station without a code, by name
      {"GONE", "Kral FM", 1},   // the code went, the name is still there
      {"GONE", "Gone FM", std::nullopt},
  };
  for (const auto& s : stations) {
    AlarmSetting wanted{true, 7, 0, kEveryDay, s.code, s.name};
    EXPECT_EQ(FindAlarmStation(wanted, favourites), s.found) << s.code << "/" << s.name;
  }
}

double Db(float gain) {
  return 20.0 * std::log10(gain);
}

TEST(Alarm, TheFadeRisesEvenlyInDecibelsToTheSetVolume) {
  // The fade climbs 45 dB in a straight line over 60 seconds: halfway it is at -22.5 dB, and at
  // three quarters a fourth of the way is left, -11.25 dB.
  EXPECT_NEAR(Db(AlarmFadeGain(0)), -45.0, 0.01);
  EXPECT_NEAR(Db(AlarmFadeGain(30000)), -22.5, 0.01);
  EXPECT_NEAR(Db(AlarmFadeGain(45000)), -11.25, 0.01);
  EXPECT_EQ(AlarmFadeGain(kAlarmFadeMs), 1.0F);
  EXPECT_EQ(AlarmFadeGain(10 * kAlarmFadeMs), 1.0F);
  for (std::uint32_t ms = 0; ms < kAlarmFadeMs; ms += 250) {
    ASSERT_LT(AlarmFadeGain(ms), AlarmFadeGain(ms + 250)) << ms;
  }
}

TEST(Alarm, TheChimeTakesOverFromAStationThatGivesNothing) {
  struct Case {
    const char* what;
    std::uint32_t heardAt;   // 0: never
    std::uint32_t failedAt;  // 0: never
    std::uint32_t toneAt;    // 0: never
  };
  const std::uint32_t deadline = AlarmWake::StationDeadlineMs();
  const Case cases[] = {
      {"the station plays", 1600, 0, 0},
      {"the station never answers", 0, 0, deadline},
      {"the station fails at once", 0, 800, 800},
      {"the station plays, then is lost", 1600, 40000, 40000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeTickClock clock(4000000000U);  // across the 32-bit wrap
    AlarmWake wake(clock);
    EXPECT_FALSE(wake.Poll().active);
    wake.Begin();
    std::uint32_t toneStarted = 0;
    int starts = 0;
    // Events fire when t equals their time exactly, so the times in the table have to be multiples
    // of the 200 ms step. The chime's start is compared exactly too, which asks the same of the
    // deadline.
    for (std::uint32_t t = 0; t <= 70000; t += 200) {
      clock.Set(4000000000U + t);
      // Reported before the poll of the same step, so a failure at 800 starts the chime at 800 and
      // not one step later.
      if (c.heardAt != 0 && t == c.heardAt) wake.StationHeard();
      if (c.failedAt != 0 && t == c.failedAt) wake.StationFailed();
      const auto state = wake.Poll();
      ASSERT_TRUE(state.active);
      // The gain depends on the time since Begin() alone: a chime that takes over does not restart
      // the fade.
      EXPECT_FLOAT_EQ(state.gain, AlarmFadeGain(t));
      // startTone is a single signal, counted here, while toneOn stays set until the end.
      if (state.startTone) {
        ++starts;
        toneStarted = t;
      }
      EXPECT_EQ(state.toneOn, toneStarted != 0);
    }
    EXPECT_EQ(starts, c.toneAt == 0 ? 0 : 1);
    if (c.toneAt != 0) {
      EXPECT_EQ(toneStarted, c.toneAt);
    }
    wake.End();
    EXPECT_FALSE(wake.Poll().active);
    EXPECT_EQ(wake.Poll().gain, 1.0F);
  }
}

// The strength of one frequency in a stretch of the chime (Goertzel), relative to full scale.
double Strength(const std::vector<std::int16_t>& frames, double hertz, double from, double to) {
  // The bounds are in seconds and become frame numbers.
  const auto first = static_cast<std::size_t>(from * kChimeRate);
  const auto last = static_cast<std::size_t>(to * kChimeRate);
  const double w = 2.0 * std::numbers::pi * hertz / kChimeRate;
  double s1 = 0, s2 = 0;
  for (std::size_t i = first; i < last; ++i) {
    // Reads the first channel of each frame; the test below checks that the other is the same.
    const double s = frames[i * kChimeChannels] / 32768.0 + 2.0 * std::cos(w) * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  // Divided by the number of frames, so that stretches of different length can be compared.
  return std::sqrt(s1 * s1 + s2 * s2 - 2.0 * std::cos(w) * s1 * s2) / (last - first);
}

TEST(Alarm, TheChimeIsSoftTwoNotedAndRepeatsWithoutAClick) {
  const std::vector<std::int16_t> chime = AlarmChimeCycle();
  ASSERT_EQ(chime.size(), std::size_t{kChimeRate} * kChimeCycleMs / 1000 * kChimeChannels);
  int peak = 0;
  for (std::size_t i = 0; i < chime.size(); i += kChimeChannels) {
    ASSERT_EQ(chime[i], chime[i + 1]) << "both channels alike, frame " << i / 2;
    peak = std::max(peak, std::abs(static_cast<int>(chime[i])));
  }
  // -12 dB is about a quarter of full scale, a peak near 8230.
  EXPECT_NEAR(20.0 * std::log10(peak / 32767.0), -12.0, 0.1);
  // Silence at both ends: the repeat joins without a step.
  EXPECT_EQ(chime.front(), 0);
  // With two channels the last frame starts two samples before the end.
  EXPECT_LE(std::abs(chime[chime.size() - 2]), 2);
  // The first note alone, then the second above what is left of the first.
  EXPECT_GT(Strength(chime, 659.25, 0.02, 0.5), 10 * Strength(chime, 523.25, 0.02, 0.5));
  EXPECT_GT(Strength(chime, 523.25, 0.6, 1.2), 2 * Strength(chime, 659.25, 0.6, 1.2));
  // The samples come out the same on a second call.
  EXPECT_EQ(AlarmChimeCycle(), chime);
}

}  // namespace
}  // namespace mv
