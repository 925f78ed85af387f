/*
 * Checks the wait before the next level tick, chosen from whether the display is shown, what the
 * stream is doing and when the clock's text next changes.
 */
#include <gtest/gtest.h>

#include "playback/audio_library.h"
#include "visual/level_tick.h"

namespace mv {
namespace {

TEST(LevelTick, RunsOnlyAsOftenAsWhatItShowsChanges) {
  struct Case {
    const char* what;
    bool shown;
    std::uint32_t activity;
    // Outside playing and stalling, the wait is this time plus 2 ms, so 500 gives 502 and the tick
    // falls just after the change. Without a value there is no tick.
    std::optional<std::uint32_t> clockChangeMs;
    std::optional<int> next;
  } cases[] = {
      {"playing", true, BASS_ACTIVE_PLAYING, 500, 60},
      {"buffering, to resume the spectrum at once", true, BASS_ACTIVE_STALLED, 500, 60},
      {"paused: the clock's next second", true, BASS_ACTIVE_PAUSED, 500, 502},
      {"stopped: the clock's next second", true, BASS_ACTIVE_STOPPED, 999, 1001},
      {"nothing played yet: the clock stays", true, BASS_ACTIVE_STOPPED, std::nullopt,
       std::nullopt},
      {"hidden while playing", false, BASS_ACTIVE_PLAYING, 500, std::nullopt},
      {"hidden while the clock counts", false, BASS_ACTIVE_STOPPED, 500, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NextLevelTickMs(c.shown, c.activity, c.clockChangeMs), c.next) << c.what;
  }
}

}  // namespace
}  // namespace mv
