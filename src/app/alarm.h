#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "playback/tick_clock.h"

namespace mv {

// Days of the week as bits, Monday (bit 0) to Sunday (bit 6).
using WeekDays = std::uint8_t;
inline constexpr WeekDays kEveryDay = 0x7F;
inline constexpr WeekDays kWeekdays = 0x1F;

// The alarm as the user sets it and melodivanta.ini keeps it.
struct AlarmSetting {
  bool on = false;
  int hour = 7;  // local time, 0 to 23
  int minute = 0;
  WeekDays days = kEveryDay;
  // The favourite to wake to, by its code and else its name; both empty: the station played last.
  std::string stationCode;
  std::string stationName;

  bool operator==(const AlarmSetting&) const = default;
};

// The ini's forms: "07:00" (24-hour; "7:05" is read too).
std::string AlarmTimeText(const AlarmSetting& alarm);
bool ParseAlarmTime(std::string_view text, AlarmSetting& alarm);
// "every", "weekdays" or the chosen days in week order, "mon,wed,sat"; "none" when no day is.
std::string AlarmDaysText(WeekDays days);
// Those forms in any case, blanks around the items ignored; nullopt for anything else.
std::optional<WeekDays> ParseAlarmDays(std::string_view text);

// A favourite as the alarm looks for it.
struct StationKey {
  std::string code;
  std::string name;
};

// The favourite the alarm names: the first with its code, else the first with its name; nullopt
// when it asks for the station played last or no favourite matches (then that one plays too).
std::optional<std::size_t> FindAlarmStation(const AlarmSetting& alarm,
                                            const std::vector<StationKey>& favourites);

// When the alarm next rings after `now` (strictly), in the process's local time zone (TZ): the
// first chosen day whose local time reaches the set time. A time that a clock change skips
// rings when the clock has jumped over it (02:30 on a spring-forward night rings at 03:00); one
// that happens twice rings at the first. Nullopt when the alarm is off or no day is chosen.
std::optional<std::time_t> NextAlarm(const AlarmSetting& alarm, std::time_t now);

// Rings each occurrence once. The window polls it every few seconds with the wall clock; each
// poll looks at what came due since the last one, so a change of the alarm, the time zone or
// the clock counts at the next poll. An occurrence missed by more than kLateLimit (the machine
// slept through it) is skipped rather than waking anyone hours late.
class AlarmSchedule {
 public:
  static constexpr std::time_t kLateLimit = 30 * 60;

  // Polls before the first count from `now`: an alarm set for a minute already past waits a day.
  explicit AlarmSchedule(std::time_t now) : m_lastPoll(now) {}

  // Whether the alarm rings now.
  bool Poll(const AlarmSetting& alarm, std::time_t now);

 private:
  std::time_t m_lastPoll;
  std::optional<std::time_t> m_lastRung;
};

// The alarm's fade-in: over kAlarmFadeMs from about -45 dB to the set volume, even steps in
// decibels (what the ear hears as an even rise), then 1.
inline constexpr std::uint32_t kAlarmFadeMs = 60000;
float AlarmFadeGain(std::uint32_t elapsedMs);

// One wake-up, from the ring until the user takes over. The station is played and faded in;
// if it gives no audio within its opening deadline, or fails, the chime plays instead, faded
// in from where the fade had got to. Lives on the window's thread, polled by its timer.
class AlarmWake {
 public:
  explicit AlarmWake(const TickClock& clock);

  // The alarm rang and the station was asked to play.
  void Begin();
  // The player reports the station's audio.
  void StationHeard();
  // The opening failed, or the station stopped for good.
  void StationFailed();
  // The user stopped, played something else or moved the volume: the wake-up is over.
  void End();

  struct State {
    bool active = false;     // a wake-up is under way
    float gain = 1.0F;       // multiplies the user's volume while active
    bool startTone = false;  // once: play the chime now (the station gave nothing)
    bool toneOn = false;     // the chime is what plays
  };
  State Poll();

  // How long the station has to be heard before the chime takes over: the engine's opening
  // deadline and a little for the report to arrive.
  static std::uint32_t StationDeadlineMs();

 private:
  const TickClock& m_clock;
  bool m_active = false;
  bool m_heard = false;
  bool m_failed = false;
  bool m_toneOn = false;
  bool m_toneTold = false;
  std::uint32_t m_begin = 0;
};

}  // namespace mv
