#pragma once

#include <atomic>
#include <cstdint>

#include "integrations/wall_clock.h"

namespace mv {

// A wall clock that a test sets and moves by hand; read from any thread.
class FakeWallClock final : public WallClock {
 public:
  explicit FakeWallClock(std::int64_t now = 1700000000) : m_now(now) {}

  std::int64_t Now() const override { return m_now.load(); }
  void Advance(std::int64_t seconds) { m_now += seconds; }

 private:
  std::atomic<std::int64_t> m_now;
};

}  // namespace mv
