#include "app/alarm.h"

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "base/text_trim.h"
#include "lang/text_util.h"
#include "playback/audio_library.h"

namespace mv {
namespace {

constexpr std::array<std::string_view, 7> kDayNames = {"mon", "tue", "wed", "thu",
                                                       "fri", "sat", "sun"};

// Bit of a tm_wday (0 Sunday).
WeekDays DayBit(int tmWeekday) {
  return static_cast<WeekDays>(1U << ((tmWeekday + 6) % 7));
}

// A local wall time comparable as one number: minutes since year 0, near enough (months as 31
// days, years as 12 months): only its order matters.
long long WallKey(const std::tm& t) {
  return ((((static_cast<long long>(t.tm_year) * 12 + t.tm_mon) * 31 + t.tm_mday) * 24 +
           t.tm_hour) *
          60) +
         t.tm_min;
}

// The first whole minute at which the local clock shows `wanted` (its date, hour and minute) or
// later. Clock changes move the offset by at most a few hours: three on either side of a plain
// conversion contain the answer, and within them the first such minute is the first occurrence
// of a doubled time and the end of a skipped one.
std::time_t FirstMinuteShowing(std::tm wanted) {
  wanted.tm_sec = 0;
  wanted.tm_isdst = -1;
  std::tm guess = wanted;
  const std::time_t around = std::mktime(&guess);
  const long long key = WallKey(wanted);
  constexpr std::time_t kReach = 3 * 3600;
  std::time_t t = (around - kReach) / 60 * 60;
  for (; t < around + kReach; t += 60) {
    std::tm local{};
    localtime_r(&t, &local);
    if (WallKey(local) >= key) return t;
  }
  return around;
}

}  // namespace

std::string AlarmTimeText(const AlarmSetting& alarm) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", alarm.hour, alarm.minute);
  return text;
}

bool ParseAlarmTime(std::string_view text, AlarmSetting& alarm) {
  const std::string trimmed(Trim(text));
  int hour = -1;
  int minute = -1;
  char end = 0;
  if (std::sscanf(trimmed.c_str(), "%2d:%2d%c", &hour, &minute, &end) != 2 || trimmed.size() < 4 ||
      trimmed[trimmed.size() - 3] != ':' || hour < 0 || hour > 23 || minute < 0 || minute > 59) {
    return false;
  }
  alarm.hour = hour;
  alarm.minute = minute;
  return true;
}

std::string AlarmDaysText(WeekDays days) {
  days &= kEveryDay;
  if (days == kEveryDay) return "every";
  if (days == kWeekdays) return "weekdays";
  if (days == 0) return "none";
  std::string text;
  for (std::size_t i = 0; i < kDayNames.size(); ++i) {
    if ((days & (1U << i)) == 0) continue;
    if (!text.empty()) text += ',';
    text += kDayNames[i];
  }
  return text;
}

std::optional<WeekDays> ParseAlarmDays(std::string_view text) {
  const std::string whole = AsciiToLower(Trim(text));
  if (whole == "every") return kEveryDay;
  if (whole == "weekdays") return kWeekdays;
  if (whole == "none") return WeekDays{0};
  WeekDays days = 0;
  std::size_t start = 0;
  while (start <= whole.size()) {
    std::size_t comma = whole.find(',', start);
    if (comma == std::string::npos) comma = whole.size();
    const std::string_view item = Trim(std::string_view(whole).substr(start, comma - start));
    std::size_t day = 0;
    while (day < kDayNames.size() && kDayNames[day] != item) ++day;
    if (day == kDayNames.size()) return std::nullopt;
    days |= static_cast<WeekDays>(1U << day);
    start = comma + 1;
  }
  return days;
}

std::optional<std::size_t> FindAlarmStation(const AlarmSetting& alarm,
                                            const std::vector<StationKey>& favourites) {
  auto find = [&](auto matches) -> std::optional<std::size_t> {
    for (std::size_t i = 0; i < favourites.size(); ++i) {
      if (matches(favourites[i])) return i;
    }
    return std::nullopt;
  };
  if (!alarm.stationCode.empty()) {
    if (auto at = find([&](const StationKey& s) { return s.code == alarm.stationCode; })) {
      return at;
    }
  }
  if (!alarm.stationName.empty()) {
    return find([&](const StationKey& s) { return s.name == alarm.stationName; });
  }
  return std::nullopt;
}

std::optional<std::time_t> NextAlarm(const AlarmSetting& alarm, std::time_t now) {
  if (!alarm.on || (alarm.days & kEveryDay) == 0) return std::nullopt;
  std::tm today{};
  localtime_r(&now, &today);
  // Eight days: today's time may have passed, and the one chosen day may be today's weekday.
  for (int ahead = 0; ahead <= 7; ++ahead) {
    std::tm day{};
    day.tm_year = today.tm_year;
    day.tm_mon = today.tm_mon;
    day.tm_mday = today.tm_mday + ahead;
    // Noon is never skipped or doubled: it gives the day's date and weekday.
    day.tm_hour = 12;
    day.tm_isdst = -1;
    std::mktime(&day);
    if ((alarm.days & DayBit(day.tm_wday)) == 0) continue;
    day.tm_hour = alarm.hour;
    day.tm_min = alarm.minute;
    const std::time_t rings = FirstMinuteShowing(day);
    if (rings > now) return rings;
  }
  return std::nullopt;
}

bool AlarmSchedule::Poll(const AlarmSetting& alarm, std::time_t now) {
  const std::time_t since = m_lastPoll;
  m_lastPoll = now;
  if (now <= since) return false;
  const auto due = NextAlarm(alarm, since);
  // A clock set back over the ring does not ring the same occurrence again.
  if (!due || *due > now || now - *due > kLateLimit || due == m_lastRung) return false;
  m_lastRung = due;
  return true;
}

float AlarmFadeGain(std::uint32_t elapsedMs) {
  constexpr double kStartDb = -45.0;
  if (elapsedMs >= kAlarmFadeMs) return 1.0F;
  const double rest = 1.0 - static_cast<double>(elapsedMs) / kAlarmFadeMs;
  return static_cast<float>(std::pow(10.0, kStartDb * rest / 20.0));
}

AlarmWake::AlarmWake(const TickClock& clock) : m_clock(clock) {}

void AlarmWake::Begin() {
  m_heard = m_failed = m_toneOn = m_toneTold = false;
  m_active = true;
  m_begin = m_clock.Now();
}

void AlarmWake::StationHeard() {
  m_heard = true;
}

void AlarmWake::StationFailed() {
  m_failed = true;
}

void AlarmWake::End() {
  m_active = false;
}

std::uint32_t AlarmWake::StationDeadlineMs() {
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(kOpeningDeadline).count() + 3000);
}

AlarmWake::State AlarmWake::Poll() {
  State state;
  if (!m_active) return state;
  const std::uint32_t elapsed = m_clock.Now() - m_begin;
  state.active = true;
  state.gain = AlarmFadeGain(elapsed);
  if (!m_toneOn && (m_failed || (!m_heard && elapsed >= StationDeadlineMs()))) m_toneOn = true;
  state.toneOn = m_toneOn;
  state.startTone = m_toneOn && !m_toneTold;
  m_toneTold = m_toneOn;
  return state;
}

}  // namespace mv
