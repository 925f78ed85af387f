#pragma once

#include <chrono>
#include <optional>

namespace mv::engine {

// When to try again after a playing stream's connection broke: 1, 2 and 4 seconds after each
// failed attempt, then every 5 seconds for the first two minutes after the break (a source
// restart or a network blip is over by then, and sound is back within seconds of the server),
// then every 15 seconds, until `giveUpAfter` (5 minutes unless set) has passed since the break.
class ReconnectSchedule {
 public:
  using Clock = std::chrono::steady_clock;

  explicit ReconnectSchedule(Clock::time_point brokeAt,
                             Clock::duration giveUpAfter = std::chrono::minutes(5))
      : m_brokeAt(brokeAt), m_giveUpAfter(giveUpAfter) {}

  // The time of the next attempt after one that ended (or the break itself) at `now`, or
  // nullopt once that would be later than `giveUpAfter` after the break.
  std::optional<Clock::time_point> Next(Clock::time_point now);

 private:
  Clock::time_point m_brokeAt;
  Clock::duration m_giveUpAfter;
  int m_attempt = 0;
};

}  // namespace mv::engine
