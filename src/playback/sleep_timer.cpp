/*
 * Counts down to a chosen sleep time and turns the time left into a loudness factor. Choose starts
 * the countdown, or for EndOfSong leaves it open until OnSongChanged starts a short one. Poll must
 * be called repeatedly, since it computes the fade and switches the timer off at zero.
 */
#include "playback/sleep_timer.h"

#include <algorithm>
#include <cstdio>

namespace mv {
namespace {

constexpr std::uint32_t kMinuteMs = 60000;

std::optional<std::uint32_t> MinutesOf(SleepChoice choice) {
  switch (choice) {
    case SleepChoice::Minutes15: return 15;
    case SleepChoice::Minutes30: return 30;
    case SleepChoice::Minutes60: return 60;
    case SleepChoice::Minutes90: return 90;
    case SleepChoice::Off:
    case SleepChoice::EndOfSong: return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

SleepTimer::SleepTimer(const TickClock& clock) : m_clock(clock) {}

void SleepTimer::Choose(SleepChoice choice) {
  m_choice = choice;
  m_start = m_clock.Now();
  m_fade = kFadeMs;
  std::optional<std::uint32_t> minutes = MinutesOf(choice);
  m_length = minutes ? std::optional(*minutes * kMinuteMs) : std::nullopt;
}

void SleepTimer::OnSongChanged() {
  // Once a length is set the fade is running, and a further song change must not restart it.
  if (m_choice != SleepChoice::EndOfSong || m_length) return;
  m_start = m_clock.Now();
  m_length = kSongEndFadeMs;
  m_fade = kSongEndFadeMs;
}

SleepTimer::State SleepTimer::Poll() {
  std::optional<std::uint32_t> remaining = RemainingMs();
  if (!remaining) return {};
  if (*remaining == 0) {
    // Switching off first means that the end is reported by one Poll only.
    Choose(SleepChoice::Off);
    return {0.0F, true};
  }
  if (*remaining >= m_fade) return {};
  // A square curve: the loudness falls evenly to the ear rather than dropping at the end.
  float part = static_cast<float>(*remaining) / static_cast<float>(m_fade);
  // With half the fade left the factor is 0.25.
  return {part * part, false};
}

std::optional<std::uint32_t> SleepTimer::RemainingMs() const {
  if (m_choice == SleepChoice::Off || !m_length) return std::nullopt;
  // Unsigned subtraction stays right when a 32-bit tick count wraps: from 4294967000 to 704 is
  // 1000 ms.
  std::uint32_t elapsed = m_clock.Now() - m_start;
  return elapsed >= *m_length ? 0 : *m_length - elapsed;
}

std::string_view SleepChoiceTextKey(SleepChoice choice) {
  switch (choice) {
    case SleepChoice::Off: return "076";
    case SleepChoice::Minutes15: return "071";
    case SleepChoice::Minutes30: return "072";
    case SleepChoice::Minutes60: return "073";
    case SleepChoice::Minutes90: return "074";
    case SleepChoice::EndOfSong: return "075";
  }
  return "076";
}

std::string SleepTimerText(const SleepTimer& timer, const LanguageTexts& texts) {
  if (timer.Choice() == SleepChoice::Off) return {};
  if (timer.Choice() == SleepChoice::EndOfSong) return texts.Text("078");
  // Rounding up shows 1 ms as 0:01, so 0:00 appears only once the time is up.
  std::uint32_t seconds = (timer.RemainingMs().value_or(0) + 999) / 1000;
  char clock[32];
  if (seconds >= 3600) {
    std::snprintf(clock, sizeof clock, "%u:%02u:%02u", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
  } else {
    std::snprintf(clock, sizeof clock, "%u:%02u", seconds / 60, seconds % 60);
  }
  return texts.Text("077") + " " + clock;
}

}  // namespace mv
