#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lang/language_texts.h"
#include "playback/tick_clock.h"

namespace mv {

enum class SleepChoice { Off, Minutes15, Minutes30, Minutes60, Minutes90, EndOfSong };

// The sleep timer: after the chosen time, or once the song playing at the choice has ended, the
// player stops (it does not close). The sound fades out over the time's last kFadeMs, or over
// kSongEndFadeMs once the station names the next song (that song has begun: a long fade would
// play it). The window polls it a few times a second and multiplies the user's volume by the
// gain; the timer keeps no volume of its own. Lives on the window's thread.
class SleepTimer {
 public:
  static constexpr std::uint32_t kFadeMs = 30000;
  static constexpr std::uint32_t kSongEndFadeMs = 3000;

  struct State {
    float gain = 1.0F;  // 1 until the fade, then down to 0
    bool stop = false;  // once, when the time is up; the timer is off afterwards
  };

  explicit SleepTimer(const TickClock& clock);

  // Starts the chosen timer from now, replacing any; Off cancels.
  void Choose(SleepChoice choice);
  SleepChoice Choice() const { return m_choice; }
  // The station names a new song: with EndOfSong the last fade begins.
  void OnSongChanged();
  State Poll();
  // Milliseconds until the stop; nullopt when off or waiting for the song's end.
  std::optional<std::uint32_t> RemainingMs() const;

 private:
  const TickClock& m_clock;
  SleepChoice m_choice = SleepChoice::Off;
  std::uint32_t m_start = 0;
  std::optional<std::uint32_t> m_length;  // from m_start; unknown while waiting for the song
  std::uint32_t m_fade = kFadeMs;
};

// The language text key of a choice, for the menu.
std::string_view SleepChoiceTextKey(SleepChoice choice);

// What the tray tip says: "Uykuya kalan: 1:29:59" (minutes and seconds below an hour, rounded
// up), the end-of-song text, or the empty text when the timer is off.
std::string SleepTimerText(const SleepTimer& timer, const LanguageTexts& texts);

}  // namespace mv
