#include "visual/level_tick.h"

#include "playback/audio_library.h"

namespace mv {

std::optional<int> NextLevelTickMs(bool windowSeen, std::uint32_t streamActivity,
                                   std::optional<std::uint32_t> clockChangeMs) {
  if (!windowSeen) {
    return std::nullopt;
  }
  if (streamActivity == BASS_ACTIVE_PLAYING || streamActivity == BASS_ACTIVE_STALLED) {
    return kLevelTickMs;
  }
  if (clockChangeMs) {
    // A tick that came a little early would find the old caption and come again at once.
    constexpr int kAfterTheChangeMs = 2;
    return static_cast<int>(*clockChangeMs) + kAfterTheChangeMs;
  }
  return std::nullopt;
}

}  // namespace mv
