/*
 * Checks a clock caption computed from a wrapping 32-bit millisecond count, where one shown second
 * lasts 999 ticks. ListeningClock takes its start from the first Update(true) or from
 * RecordStart(), then counts on whatever Update is told until Reset(). A fake tick source makes
 * the times exact; only the last test reads the real clock and sleeps.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "fakes/fake_tick_clock.h"
#include "visual/listening_clock.h"

namespace mv {
namespace {

TEST(FormatListeningTime, CountsInTheClocksOwnUnits) {
  struct Case {
    std::uint32_t elapsed;
    const char* text;
  };
  // 0xFFFFFFFF / 999 is 4299266 seconds, or 1194 hours, 14 minutes and 26 seconds; 1194 hours
  // leave 18 after whole days.
  const Case cases[] = {
      {0, "00:00:00"},
      {998, "00:00:00"},
      {999, "00:00:01"},
      {5993, "00:00:05"},
      {5994, "00:00:06"},
      {9 * 999, "00:00:09"},
      {10 * 999, "00:00:10"},
      {59939, "00:00:59"},
      {59940, "00:01:00"},
      {3596399, "00:59:59"},
      {3596400, "01:00:00"},
      {11 * 3596400, "11:00:00"},
      // After 24 displayed hours the hours begin again while minutes and seconds go on.
      {24U * 3596400U, "00:00:00"},
      {24U * 3596400U + 60939U, "00:01:01"},
      {0xFFFFFFFFU, "18:14:26"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatListeningTime(c.elapsed), c.text) << c.elapsed;
  }
}

TEST(ListeningClock, ShowsZeroUntilTheStreamIsFirstFoundPlaying) {
  FakeTickClock ticks(50'000'000);
  ListeningClock clock(ticks);
  EXPECT_EQ(clock.Update(false), "00:00:00");
  ticks.Advance(7000);
  EXPECT_EQ(clock.Update(false), "00:00:00");
  EXPECT_FALSE(clock.StartTick());

  // The start is this update's tick, so the 7000 ms spent waiting are not counted.
  EXPECT_EQ(clock.Update(true), "00:00:00");
  EXPECT_EQ(clock.StartTick(), 50'007'000U);
  ticks.Advance(5994);
  EXPECT_EQ(clock.Update(true), "00:00:06");
}

TEST(ListeningClock, KeepsCountingWhileTheStreamStalls) {
  FakeTickClock ticks(1000);
  ListeningClock clock(ticks);
  clock.Update(true);
  ticks.Advance(59940);
  EXPECT_EQ(clock.Update(false), "00:01:00");
}

TEST(ListeningClock, ChoosingAnotherStationCountsFromItsFirstPlayingTick) {
  FakeTickClock ticks(1000);
  ListeningClock clock(ticks);
  clock.Update(true);
  ticks.Advance(3596400);
  EXPECT_EQ(clock.Update(true), "01:00:00");

  clock.Reset();
  // The 21000 ms between the reset and the next playing update are left out; only 9 * 999 count.
  ticks.Advance(20000);
  EXPECT_EQ(clock.Update(false), "00:00:00");
  ticks.Advance(1000);
  clock.Update(true);
  ticks.Advance(9 * 999);
  EXPECT_EQ(clock.Update(true), "00:00:09");
}

TEST(ListeningClock, StartShortlyBeforeTheTickCountWrapsGivesTheRightTime) {
  FakeTickClock ticks(0xFFFFFFFFU - 2000U);
  ListeningClock clock(ticks);
  clock.Update(true);
  // Now() comes to 57939, below the start, yet the unsigned difference is still 59940.
  ticks.Advance(59940);  // wraps past zero
  EXPECT_LT(ticks.Now(), 60000U);
  EXPECT_EQ(clock.Update(true), "00:01:00");
}

// Zero is a valid start, so it cannot double as the mark for no start.
TEST(ListeningClock, StartAtTickZeroIsKept) {
  FakeTickClock ticks(0);
  ListeningClock clock(ticks);
  clock.Update(true);
  ticks.Advance(5994);
  EXPECT_EQ(clock.Update(true), "00:00:06");
}

TEST(ListeningClock, RecordedStartCountsWithoutAPlayingStream) {
  FakeTickClock ticks(123456);
  ListeningClock clock(ticks);
  clock.RecordStart();
  ticks.Advance(59940 + 999);
  EXPECT_EQ(clock.Update(false), "00:01:01");
}

TEST(ListeningClock, TellsWhenItsCaptionNextChanges) {
  FakeTickClock ticks(0xFFFFFF00U);
  ListeningClock clock(ticks);
  EXPECT_FALSE(clock.MsUntilChange()) << "no start: the caption stays 00:00:00";
  clock.Update(true);
  EXPECT_EQ(clock.MsUntilChange(), 999U);
  // Across the wrap of the count, and at the minute, which is a whole number of seconds.
  for (std::uint32_t elapsed : {1U, 400U, 998U, 999U, 59939U, 59940U}) {
    ticks.Set(0xFFFFFF00U + elapsed);
    std::string now = clock.Update(false);
    // After 1 ms the wait is 998: one tick short of it the caption holds, and the last tick
    // changes it.
    std::uint32_t wait = *clock.MsUntilChange();
    ticks.Advance(wait - 1);
    EXPECT_EQ(clock.Update(false), now) << elapsed;
    ticks.Advance(1);
    EXPECT_NE(clock.Update(false), now) << elapsed;
  }
}

TEST(MonotonicTickClock, CountsMilliseconds) {
  MonotonicTickClock ticks;
  const std::uint32_t before = ticks.Now();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  const std::uint32_t elapsed = ticks.Now() - before;
  EXPECT_GE(elapsed, 30U);
  // The upper bound is wide because a sleep may last longer than asked on a busy machine.
  EXPECT_LT(elapsed, 30000U);
}

}  // namespace
}  // namespace mv
