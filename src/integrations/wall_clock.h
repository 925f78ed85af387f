#pragma once

#include <cstdint>

namespace mv {

// The wall clock in Unix seconds: when a song was heard, as a listening history counts it.
// Injectable, so that tests move it by hand instead of waiting.
class WallClock {
 public:
  virtual ~WallClock() = default;
  virtual std::int64_t Now() const = 0;
};

class SystemWallClock final : public WallClock {
 public:
  std::int64_t Now() const override;
};

}  // namespace mv
