#include <gtest/gtest.h>
#include <sys/stat.h>

#include "../temp_folder.h"
#include "app/config.h"
#include "base/file_io.h"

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
                               "AudioDevice=0\r\n"
                               "WebSearchAddress=https://search.example/?s=%s\r\n"
                               "TimeShiftMinutes=0\r\n");
  Config config = LoadConfig(path);
  EXPECT_EQ(config.serviceHost, "127.0.0.1:9000");
  EXPECT_EQ(config.shareHost, "www.facebook.com");  // an empty host keeps the default
  EXPECT_EQ(config.scrambleStartKey, 12345);
  EXPECT_EQ(config.scrambleMultiplier, 52845);  // out of range
  EXPECT_EQ(config.scrambleAddend, 22719);      // not a number
  EXPECT_EQ(config.audioDevice, 0);
  EXPECT_EQ(config.webSearchAddress, "https://search.example/?s=%s");
  EXPECT_EQ(config.timeShiftMinutes, 30);  // a store of no length keeps the default

  Config defaults = LoadConfig(dir.path() + "/missing.ini");
  EXPECT_EQ(defaults.serviceHost, "127.0.0.1:8642");
  EXPECT_EQ(defaults.audioDevice, -1);
}

TEST(Config, TheVolumeIsKeptBetweenRuns) {
  testing::TempFolder dir;
  const std::string path = dir.path() + "/melodivanta.ini";
  EXPECT_EQ(LoadConfig(path).volume, 100);
  StoreVolume(path, 35);
  EXPECT_EQ(LoadConfig(path).volume, 35);
  for (const char* value : {"101", "-1", "x", ""}) {
    dir.Write("melodivanta.ini", std::string("[Melodivanta]\nVolume=") + value + "\n");
    EXPECT_EQ(LoadConfig(path).volume, 100) << value;
  }
  dir.Write("melodivanta.ini", "[Melodivanta]\nServiceHost=h:1\nVolume=0\n");
  StoreVolume(path, 70);
  Config config = LoadConfig(path);
  EXPECT_EQ(config.volume, 70);
  EXPECT_EQ(config.serviceHost, "h:1");
}

// An ini an editor saved as UTF-16 is read, and a later write keeps its settings (as UTF-8).
TEST(Config, AUtf16FileIsReadAndKeptByTheNextWrite) {
  testing::TempFolder dir;
  std::string bytes = "\xFF\xFE";
  for (char c : std::string("[Melodivanta]\r\nServiceHost=h:2\r\nVolume=20\r\n")) {
    bytes += c;
    bytes += '\0';
  }
  const std::string path = dir.Write("melodivanta.ini", bytes);
  EXPECT_EQ(LoadConfig(path).serviceHost, "h:2");
  EXPECT_EQ(LoadConfig(path).volume, 20);
  StoreVolume(path, 45);
  EXPECT_EQ(ReadWholeFile(path), "[Melodivanta]\r\nServiceHost=h:2\r\nVolume=45\r\n");
}

TEST(Config, AFileThatIsNoConfigurationKeepsTheDefaults) {
  testing::TempFolder dir;
  const std::string fifo = dir.path() + "/melodivanta.ini";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Reading a FIFO used to wait for a writer before the window came up.
  EXPECT_EQ(LoadConfig(fifo).serviceHost, "127.0.0.1:8642");
  // And it is not replaced by a file holding the volume alone.
  EXPECT_THROW(StoreVolume(fifo, 10), FileError);

  const std::string large =
      dir.Write("large.ini", "[Melodivanta]\nServiceHost=h:1\n" + std::string(2 << 20, ';'));
  EXPECT_EQ(LoadConfig(large).serviceHost, "127.0.0.1:8642");
}

TEST(Config, SongNotificationsAreOffUnlessAskedFor) {
  for (const auto& [lines, on] : std::vector<std::pair<std::string, bool>>{
           {"", false}, {"SongNotifications=1\n", true}, {"SongNotifications=0\n", false},
           {"SongNotifications=yes\n", false}, {"SongNotifications=2\n", false}}) {
    testing::TempFolder dir;
    EXPECT_EQ(LoadConfig(dir.Write("melodivanta.ini", "[Melodivanta]\n" + lines)).songNotifications,
              on)
        << lines;
  }
  testing::TempFolder dir;
  const std::string path = dir.Write("melodivanta.ini", "[Melodivanta]\nVolume=40\n");
  for (bool on : {true, false, true}) {
    StoreSongNotifications(path, on);
    Config config = LoadConfig(path);
    EXPECT_EQ(config.songNotifications, on);
    EXPECT_EQ(config.volume, 40);
  }
}

TEST(Config, TheCatalogueSourceFollowsTheServiceHostUnlessNamed) {
  struct Case {
    const char* lines;
    CatalogueSource source;
  };
  const Case cases[] = {
      {"", CatalogueSource::kDirectory},
      {"ServiceHost=radio.example\n", CatalogueSource::kService},
      {"ServiceHost=\n", CatalogueSource::kDirectory},
      {"ServiceHost=radio.example\nCatalogueSource=Directory\n", CatalogueSource::kDirectory},
      {"CatalogueSource=service\n", CatalogueSource::kService},
      {"ServiceHost=radio.example\nCatalogueSource=elsewhere\n", CatalogueSource::kService},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    testing::TempFolder dir;
    Config config =
        LoadConfig(dir.Write("melodivanta.ini", std::string("[Melodivanta]\n") + c.lines));
    EXPECT_EQ(config.catalogueSource, c.source);
  }
}

TEST(Config, TheDirectoryKeys) {
  testing::TempFolder dir;
  Config defaults = LoadConfig(dir.path() + "/missing.ini");
  EXPECT_EQ(defaults.directory.country, "TR");
  EXPECT_EQ(defaults.directory.host, "all.api.radio-browser.info");
  EXPECT_TRUE(defaults.directory.servers.empty());
  EXPECT_EQ(defaults.directory.agent, "melodivanta/2.7.0");

  Config config = LoadConfig(dir.Write("melodivanta.ini",
                                       "[Melodivanta]\nDirectoryCountry=\nDirectoryHost=\n"
                                       "DirectoryServers= http://127.0.0.1:8650/ ,,"
                                       "https://de1.api.radio-browser.info\n"));
  EXPECT_EQ(config.directory.country, "");  // every country
  EXPECT_EQ(config.directory.host, "all.api.radio-browser.info");
  EXPECT_EQ(
      config.directory.servers,
      (std::vector<std::string>{"http://127.0.0.1:8650", "https://de1.api.radio-browser.info"}));
  EXPECT_EQ(LoadConfig(dir.Write("melodivanta.ini", "[Melodivanta]\nDirectoryCountry= de \n"))
                .directory.country,
            "DE");
}

}  // namespace
}  // namespace mv
