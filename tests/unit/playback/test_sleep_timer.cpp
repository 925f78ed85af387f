/*
 * Checks the sleep timer, which lowers the volume and then asks once for a stop, either after a
 * fixed time or after the next song change. A fake clock stands in for real time, so a test moves
 * it forward and reads the gain and the stop flag from Poll. Choose starts or restarts a
 * countdown, OnSongChanged matters only for the end-of-song choice, and SleepTimerText turns what
 * is left into the text of the tray tip.
 */
#include <gtest/gtest.h>

#include "playback/sleep_timer.h"
#include "fakes/fake_tick_clock.h"

namespace mv {
namespace {

constexpr std::uint32_t kMinute = 60000;

TEST(SleepTimer, EachChoiceFadesItsLast30SecondsThenStopsOnce) {
  struct Case {
    SleepChoice choice;
    std::uint32_t minutes;
  } cases[] = {{SleepChoice::Minutes15, 15},
               {SleepChoice::Minutes30, 30},
               {SleepChoice::Minutes60, 60},
               {SleepChoice::Minutes90, 90}};
  for (const Case& c : cases) {
    // Started just before the 32-bit tick count wraps.
    FakeTickClock clock(0xFFFFFFFFu - 1000);
    SleepTimer timer(clock);
    timer.Choose(c.choice);
    std::uint32_t length = c.minutes * kMinute;
    EXPECT_EQ(timer.RemainingMs(), length);
    // Stops one millisecond before the fade begins, where the gain must still be exactly 1.
    clock.Advance(length - SleepTimer::kFadeMs - 1);
    EXPECT_EQ(timer.Poll().gain, 1.0F) << c.minutes;
    float last = 1.0F;
    for (std::uint32_t step = 0; step < 30; ++step) {
      clock.Advance(1000);
      SleepTimer::State state = timer.Poll();
      // After step 28 there are 1001 ms left and after step 29 just 1 ms, so the last step is not
      // checked and the extra millisecond below reaches the end.
      if (step < 29) {
        EXPECT_FALSE(state.stop);
        EXPECT_LT(state.gain, last) << "always falling";
        EXPECT_GT(state.gain, 0.0F);
        last = state.gain;
      }
    }
    clock.Advance(1);
    SleepTimer::State end = timer.Poll();
    EXPECT_TRUE(end.stop) << c.minutes;
    EXPECT_EQ(end.gain, 0.0F);
    // Stopped once: the timer is off and the user's volume is whole again.
    EXPECT_EQ(timer.Choice(), SleepChoice::Off);
    SleepTimer::State after = timer.Poll();
    EXPECT_FALSE(after.stop);
    EXPECT_EQ(after.gain, 1.0F);
  }
}

TEST(SleepTimer, TheFadeFollowsTheClockOnASquareCurve) {
  FakeTickClock clock;
  SleepTimer timer(clock);
  timer.Choose(SleepChoice::Minutes15);
  // Half of the fade is left, and 0.5 squared is 0.25. The next advance leaves a tenth, which
  // gives 0.01.
  clock.Advance(15 * kMinute - SleepTimer::kFadeMs / 2);
  EXPECT_FLOAT_EQ(timer.Poll().gain, 0.25F);
  clock.Advance(SleepTimer::kFadeMs / 2 - SleepTimer::kFadeMs / 10);
  EXPECT_FLOAT_EQ(timer.Poll().gain, 0.01F);
  // A poll that comes late still stops.
  clock.Advance(10 * kMinute);
  EXPECT_TRUE(timer.Poll().stop);
}

TEST(SleepTimer, AtTheEndOfTheSongItWaitsForTheNextTitle) {
  FakeTickClock clock;
  SleepTimer timer(clock);
  timer.Choose(SleepChoice::EndOfSong);
  clock.Advance(3 * 3600 * 1000);
  EXPECT_EQ(timer.Poll().gain, 1.0F);
  // The end of a song has no known time, so there is no remaining time to tell.
  EXPECT_FALSE(timer.RemainingMs());
  timer.OnSongChanged();
  clock.Advance(SleepTimer::kSongEndFadeMs / 2);
  timer.OnSongChanged();  // a title told twice does not restart the fade
  // Half of the fade has passed. Had the second call restarted it, the gain would be 1 again.
  EXPECT_FLOAT_EQ(timer.Poll().gain, 0.25F);
  clock.Advance(SleepTimer::kSongEndFadeMs / 2);
  EXPECT_TRUE(timer.Poll().stop);
}

TEST(SleepTimer, ChoosingAgainRestartsAndOffCancels) {
  FakeTickClock clock;
  SleepTimer timer(clock);
  timer.Choose(SleepChoice::Minutes15);
  clock.Advance(15 * kMinute - 1000);
  EXPECT_LT(timer.Poll().gain, 1.0F);
  timer.Choose(SleepChoice::Minutes30);
  EXPECT_EQ(timer.Poll().gain, 1.0F);
  EXPECT_EQ(timer.RemainingMs(), 30 * kMinute);
  timer.Choose(SleepChoice::Off);
  clock.Advance(31 * kMinute);
  EXPECT_FALSE(timer.Poll().stop);
  // A song change must not wake a timer that is off.
  timer.OnSongChanged();
  EXPECT_FALSE(timer.RemainingMs());
}

TEST(SleepTimer, TheTrayTipTellsWhatIsLeft) {
  FakeTickClock clock;
  SleepTimer timer(clock);
  LanguageTexts texts;
  EXPECT_EQ(SleepTimerText(timer, texts), "");
  struct Case {
    SleepChoice choice;
    std::uint32_t after;
    std::string text;
  } cases[] = {
      {SleepChoice::Minutes15, 0, "Uykuya kalan: 15:00"},
      {SleepChoice::Minutes15, 1, "Uykuya kalan: 15:00"},
      {SleepChoice::Minutes15, 1000, "Uykuya kalan: 14:59"},
      {SleepChoice::Minutes15, 15 * kMinute - 1, "Uykuya kalan: 0:01"},
      {SleepChoice::Minutes90, 0, "Uykuya kalan: 1:30:00"},
      {SleepChoice::Minutes90, 30 * kMinute + 1, "Uykuya kalan: 1:00:00"},
      {SleepChoice::Minutes90, 30 * kMinute + 1000, "Uykuya kalan: 59:59"},
      {SleepChoice::EndOfSong, 0, "Şarkı bitince durur"},
  };
  // Seconds are rounded up: 1 ms into 15 minutes still shows 15:00, and the last millisecond shows
  // 0:01. Hours appear only from 3600 seconds on, so 1:00:00 is followed by 59:59. Choose restarts
  // the countdown for each row, as the clock itself is never set back.
  for (const Case& c : cases) {
    timer.Choose(c.choice);
    clock.Advance(c.after);
    EXPECT_EQ(SleepTimerText(timer, texts), c.text) << c.after;
  }
  texts.SetText("077", "Sleep in:");
  timer.Choose(SleepChoice::Minutes60);
  EXPECT_EQ(SleepTimerText(timer, texts), "Sleep in: 1:00:00");
}

}  // namespace
}  // namespace mv
