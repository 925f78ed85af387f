#pragma once

#include <cstdint>

#include "playback/tick_clock.h"

namespace mv {

// A tick clock that a test sets and advances by hand.
class FakeTickClock final : public TickClock {
 public:
  explicit FakeTickClock(std::uint32_t now = 0) : m_now(now) {}

  std::uint32_t Now() const override { return m_now; }
  void Set(std::uint32_t now) { m_now = now; }
  // Wraps like the real count does.
  void Advance(std::uint32_t ms) { m_now += ms; }

 private:
  std::uint32_t m_now;
};

}  // namespace mv
