/*
 * Reads the steady clock in whole milliseconds.
 */
#include "playback/tick_clock.h"

#include <chrono>

namespace mv {

std::uint32_t MonotonicTickClock::Now() const {
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
  // Keeps the low 32 bits: 4294967301 becomes 5.
  return static_cast<std::uint32_t>(ms);
}

}  // namespace mv
