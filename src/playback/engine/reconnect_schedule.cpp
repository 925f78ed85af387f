/*
 * Works out the next attempt's time from the attempts granted so far and the time since the break.
 */
#include "playback/engine/reconnect_schedule.h"

#include <iterator>

namespace mv::engine {

std::optional<ReconnectSchedule::Clock::time_point> ReconnectSchedule::Next(
    Clock::time_point now) {
  using std::chrono::seconds;
  constexpr seconds kQuick[] = {seconds(1), seconds(2), seconds(4)};
  constexpr seconds kSoon(5);
  constexpr auto kSoonFor = std::chrono::minutes(2);
  constexpr seconds kLater(15);
  const std::size_t quick = std::size(kQuick);
  seconds delay = m_attempt < static_cast<int>(quick) ? kQuick[m_attempt]
                  : now < m_brokeAt + kSoonFor        ? kSoon
                                                      : kLater;
  Clock::time_point next = now + delay;
  // With 300 s allowed, a failure 285 s after the break gets a last attempt at 300; one at 290
  // would give 305, so none.
  if (next > m_brokeAt + m_giveUpAfter) {
    return std::nullopt;
  }
  ++m_attempt;
  return next;
}

}  // namespace mv::engine
