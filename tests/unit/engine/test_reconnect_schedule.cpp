#include <gtest/gtest.h>

#include "playback/engine/reconnect_schedule.h"

namespace mv::engine {
namespace {

using std::chrono::seconds;

TEST(ReconnectSchedule, BacksOffThenRetriesEvery15SecondsForFiveMinutes) {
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
            (std::vector<long>{1, 3, 7, 15, 30}));
  EXPECT_EQ(offsets.back(), 300);
  for (std::size_t i = 5; i < offsets.size(); ++i) {
    EXPECT_EQ(offsets[i] - offsets[i - 1], 15);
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
  EXPECT_FALSE(schedule.Next(broke + seconds(299)));
}

}  // namespace
}  // namespace mv::engine
