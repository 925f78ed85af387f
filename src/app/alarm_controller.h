#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/alarm.h"
#include "catalogue/current_station.h"
#include "lang/language_texts.h"
#include "playback/audio_library.h"
#include "playback/radio_player.h"
#include "playback/tick_clock.h"

namespace mv {

// The alarm joined to the player: the schedule is looked at every few seconds of the wall
// clock; when it rings the favourite it names (else the station played last) plays, unmuted,
// faded in over a minute from near silence to the volume set (at least kLeastWakingVolume); a
// station that gives no audio by its opening deadline, or fails, gives way to the chime, pushed
// into the engine. The user takes over with a volume change, mute, a stop or another station; a
// station heard through the whole fade ends the wake-up by itself. A listener of the player; lives on its thread.
class AlarmController {
 public:
  // The period Tick wants while waking, and how often the schedule is looked at then.
  static constexpr int kTickMs = 250;
  static constexpr std::time_t kScheduleSeconds = 2;
  // The least volume the alarm wakes at: one set to nothing would let its sleeper sleep on.
  static constexpr int kLeastWakingVolume = 30;

  AlarmController(RadioPlayer& player, AudioLibrary& audio, const TickClock& ticks,
                  std::function<std::vector<CurrentStation>()> favourites, AlarmSetting alarm,
                  std::time_t now);
  ~AlarmController();
  AlarmController(const AlarmController&) = delete;
  AlarmController& operator=(const AlarmController&) = delete;

  const AlarmSetting& Alarm() const { return m_alarm; }
  void SetAlarm(const AlarmSetting& alarm) { m_alarm = alarm; }
  std::optional<std::time_t> NextRing(std::time_t now) const { return NextAlarm(m_alarm, now); }

  // With the wall clock's time, when NextTickMs asks.
  void Tick(std::time_t now);
  // How long until Tick has something to do: kTickMs while waking, else until the next ring,
  // but at most a minute, so a wall clock that was set or a machine that slept is followed soon;
  // nullopt while no alarm is set, so an idle player wakes nobody.
  std::optional<int> NextTickMs(std::time_t now) const;

  bool Waking() const { return m_waking; }
  // The chime's push stream while it plays, else 0.
  AudioHandle Chime() const { return m_chime; }

 private:
  void Ring();
  void Follow(PlayerChanges changes, const PlayerSnapshot& now);
  void EndWake();
  void StartChime();
  void FeedChime();
  void StopChime();
  // Runs what the controller itself asks of the player: that is not the user taking over.
  template <typename Call>
  void Acting(Call&& call);

  RadioPlayer& m_player;
  AudioLibrary& m_audio;
  const std::function<std::vector<CurrentStation>()> m_favourites;
  AlarmSetting m_alarm;
  AlarmSchedule m_schedule;
  std::time_t m_lastLook;
  AlarmWake m_wake;
  bool m_waking = false;
  bool m_heard = false;
  bool m_acting = false;
  AudioHandle m_chime = 0;
  std::vector<std::int16_t> m_chimeCycle;
  // Last: it is told of the player's changes only while everything above exists.
  PlayerReceiver m_receiver;
};

// The short names of the days, Monday first, from the language's comma list (seven; a name the
// list lacks is empty).
std::vector<std::string> AlarmDayNames(const LanguageTexts& texts);
// The tray tip's line for the next ring, "Alarm: Pzt 07:00" in local time; "" for none.
std::string AlarmTipText(std::optional<std::time_t> next, const LanguageTexts& texts);

}  // namespace mv
