#include <gtest/gtest.h>

#include "playback/engine/reconnect_schedule.h"

namespace mv::engine {
namespace {

using std::chrono::seconds;

TEST(ReconnectSchedule, QuickTriesThenEveryFiveSecondsForTwoMinutesThenEvery15) {
  ReconnectSchedule::Clock::time_point broke{};
  ReconnectSchedule schedule(broke);
  std::vector<long> offsets;
  auto now = broke;
  while (auto next = schedule.Next(now)) {
    offsets.push_back(std::chrono::duration_cast<seconds>(*next - broke).count());
    now = *next;  // each attempt fails at once
  }
  ASSERT_GE(offsets.size(), 5u);
  EXPECT_EQ(std::vector<long>(offsets.begin(), offsets.begin() + 5),
            (std::vector<long>{1, 3, 7, 12, 17}));
  // The last try comes within the last 15 s of the five minutes.
  EXPECT_GT(offsets.back(), 285);
  EXPECT_LE(offsets.back(), 300);
  // A server back at any moment of the first two minutes is tried within 5 s; later within 15.
  for (std::size_t i = 3; i < offsets.size(); ++i) {
    EXPECT_EQ(offsets[i] - offsets[i - 1], offsets[i - 1] < 120 ? 5 : 15) << offsets[i - 1];
  }
}

TEST(ReconnectSchedule, CountsFromTheEndOfASlowAttempt) {
  ReconnectSchedule::Clock::time_point broke{};
  ReconnectSchedule schedule(broke);
  ASSERT_TRUE(schedule.Next(broke));
  // The first attempt took 20 s to time out: the next one is 2 s after that.
  auto next = schedule.Next(broke + seconds(21));
  ASSERT_TRUE(next);
  EXPECT_EQ(*next - broke, seconds(23));
  ASSERT_TRUE(schedule.Next(broke + seconds(23)));
  // Past the first two minutes the 5-s tries are over.
  next = schedule.Next(broke + seconds(130));
  ASSERT_TRUE(next);
  EXPECT_EQ(*next - broke, seconds(145));
  EXPECT_FALSE(schedule.Next(broke + seconds(299)));
}

}  // namespace
}  // namespace mv::engine
