#pragma once

#include <chrono>
#include <optional>

namespace mv::engine {

// When to try again after a playing stream's connection broke: 1, 2, 4 and 8 seconds after
// each failed attempt, then every 15 seconds, until `giveUpAfter` (5 minutes unless set) has
// passed since the break.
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
