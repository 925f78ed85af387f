/*
 * Reads the system clock as whole seconds since 1970-01-01 UTC, dropping the fraction.
 */
#include "integrations/wall_clock.h"

#include <chrono>

namespace mv {

std::int64_t SystemWallClock::Now() const {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace mv
