/*
 * Finds the time of the next try from the number tried so far.
 */
#include "playback/engine/reconnect_schedule.h"

namespace mv::engine {

std::optional<ReconnectSchedule::Clock::time_point> ReconnectSchedule::Next(
    Clock::time_point now) {
  using std::chrono::seconds;
  constexpr seconds kDelays[] = {seconds(1), seconds(2), seconds(4), seconds(8)};
  constexpr seconds kLater(15);
  seconds delay = m_attempt < 4 ? kDelays[m_attempt] : kLater;
  Clock::time_point next = now + delay;
  // With the default limit, a 15-second delay from 290 s gives 305 s: no attempt.
  if (next > m_brokeAt + m_giveUpAfter) {
    return std::nullopt;
  }
  ++m_attempt;
  return next;
}

}  // namespace mv::engine
