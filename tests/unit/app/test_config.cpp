#include <gtest/gtest.h>

#include "../temp_folder.h"
#include "app/config.h"

namespace mv {
namespace {

TEST(Config, KeysDefaultsAndBadValues) {
  testing::TempFolder dir;
  std::string path = dir.Write("melodivanta.ini",
                               "[Other]\nServiceHost=wrong\n"
                               "[melodivanta]\r\n"
                               "servicehost = 127.0.0.1:9000\r\n"
                               "ShareHost=\r\n"
                               "ScrambleStartKey=\"12345\"\r\n"
                               "ScrambleMultiplier=70000\r\n"
                               "ScrambleAddend=12x\r\n"
                               "AudioDevice=0\r\n");
  Config config = LoadConfig(path);
  EXPECT_EQ(config.serviceHost, "127.0.0.1:9000");
  EXPECT_EQ(config.shareHost, "www.facebook.com");  // an empty host keeps the default
  EXPECT_EQ(config.scrambleStartKey, 12345);
  EXPECT_EQ(config.scrambleMultiplier, 52845);  // out of range
  EXPECT_EQ(config.scrambleAddend, 22719);      // not a number
  EXPECT_EQ(config.audioDevice, 0);

  Config defaults = LoadConfig(dir.path() + "/missing.ini");
  EXPECT_EQ(defaults.serviceHost, "127.0.0.1:8642");
  EXPECT_EQ(defaults.audioDevice, -1);
}

}  // namespace
}  // namespace mv
