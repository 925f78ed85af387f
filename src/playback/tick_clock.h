#pragma once

#include <cstdint>

namespace mv {

// A millisecond tick count that wraps at 32 bits, like the system tick count the listening
// clock was designed around. Differences in unsigned 32-bit arithmetic stay right across a wrap.
class TickClock {
 public:
  virtual ~TickClock() = default;

  // Milliseconds since an arbitrary fixed point, truncated to 32 bits.
  virtual std::uint32_t Now() const = 0;
};

// The real clock: the monotonic clock in milliseconds, so changing the wall clock never moves it.
class MonotonicTickClock final : public TickClock {
 public:
  std::uint32_t Now() const override;
};

}  // namespace mv
