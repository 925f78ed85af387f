#include <gtest/gtest.h>

#include "base/log.h"

namespace mv {
namespace {

TEST(LogTest, AddressesLoseWhatCanHoldAListenersToken) {
  const struct {
    const char* address;
    const char* logged;
  } cases[] = {
      {"http://radyo.example:8000/live.mp3", "http://radyo.example:8000/live.mp3"},
      {"http://radyo.example/live.mp3?token=secret&x=1", "http://radyo.example/live.mp3"},
      {"https://user:pass@radyo.example/live#part", "https://radyo.example/live"},
      {"http://radyo.example/path@at/x?q", "http://radyo.example/path@at/x"},
      {"rtmp://radyo.example/app/stream", "rtmp://radyo.example/app/stream"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(AddressForLog(c.address), c.logged) << c.address;
}

TEST(LogTest, TheSettingNamesTheMostDetailedLevelShown) {
  EXPECT_EQ(LogLevelOf(nullptr), -1);
  EXPECT_EQ(LogLevelOf(""), -1);
  EXPECT_EQ(LogLevelOf("loud"), -1);
  EXPECT_EQ(LogLevelOf("error"), static_cast<int>(LogLevel::kError));
  EXPECT_EQ(LogLevelOf("warning"), static_cast<int>(LogLevel::kWarning));
  EXPECT_EQ(LogLevelOf("debug"), static_cast<int>(LogLevel::kDebug));
}

}  // namespace
}  // namespace mv
