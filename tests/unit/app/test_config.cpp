/*
 * Checks how the ini file and the token file are read and written: which values are accepted, what
 * replaces the others, and which bytes a store leaves alone. LoadConfig() turns a file into a
 * Config and falls back to defaults for what it cannot use, ConfigFileText() turns a Config into
 * the text of a whole file, and the Store functions change their own keys in an existing file.
 * Many tests run that circle, storing a value and loading it again. They work on real files in a
 * temporary folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../temp_folder.h"
#include "app/config.h"
#include "app/token_file.h"
#include "base/file_io.h"
#include "lang/profile.h"

namespace mv {
namespace {

// Section and key names match in either case, blanks around "=" and quotes around a value are
// dropped, and a key of the same name in another section is not picked up.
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
  // Zero is a real device number and has to stay apart from the default, -1.
  EXPECT_EQ(config.audioDevice, 0);
  // The value holds a "=" of its own, so a line is split at its first one.
  EXPECT_EQ(config.webSearchAddress, "https://search.example/?s=%s");
  EXPECT_EQ(config.timeShiftMinutes, 30);  // a store of no length keeps the default

  // A missing file is no error and gives the defaults.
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
  // One above the range, one below it, no number, and nothing: all four fall back to 100 and are
  // not clamped to the nearest limit.
  for (const char* value : {"101", "-1", "x", ""}) {
    dir.Write("melodivanta.ini", std::string("[Melodivanta]\nVolume=") + value + "\n");
    EXPECT_EQ(LoadConfig(path).volume, 100) << value;
  }
  // A stored volume replaces the old line, and the service host beside it has to survive.
  dir.Write("melodivanta.ini", "[Melodivanta]\nServiceHost=h:1\nVolume=0\n");
  StoreVolume(path, 70);
  Config config = LoadConfig(path);
  EXPECT_EQ(config.volume, 70);
  EXPECT_EQ(config.serviceHost, "h:1");
}

// An ini an editor saved as UTF-16 is read, and a later write keeps its settings (as UTF-8).
TEST(Config, AUtf16FileIsReadAndKeptByTheNextWrite) {
  testing::TempFolder dir;
  // The byte order mark of little-endian UTF-16. In that encoding an ASCII character is its own
  // byte followed by a zero byte, which the loop appends.
  std::string bytes = "\xFF\xFE";
  for (char c : std::string("[Melodivanta]\r\nServiceHost=h:2\r\nVolume=20\r\n")) {
    bytes += c;
    bytes += '\0';
  }
  const std::string path = dir.Write("melodivanta.ini", bytes);
  EXPECT_EQ(LoadConfig(path).serviceHost, "h:2");
  EXPECT_EQ(LoadConfig(path).volume, 20);
  StoreVolume(path, 45);
  // Written back without the mark, but with the line ends and the order of the keys as they were.
  EXPECT_EQ(ReadWholeFile(path), "[Melodivanta]\r\nServiceHost=h:2\r\nVolume=45\r\n");
}

TEST(Config, AFileThatIsNoConfigurationKeepsTheDefaults) {
  testing::TempFolder dir;
  // A named pipe in the place of the ini file: opening one for reading normally blocks until
  // somebody writes.
  const std::string fifo = dir.path() + "/melodivanta.ini";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Reading a FIFO used to wait for a writer before the window came up.
  EXPECT_EQ(LoadConfig(fifo).serviceHost, "127.0.0.1:8642");
  // And it is not replaced by a file holding the volume alone.
  EXPECT_THROW(StoreVolume(fifo, 10), FileError);

  // A valid host followed by 2 MiB of semicolons. The default host shows that a file this large is
  // refused as a whole and not read up to some limit, since the host stands at its start.
  const std::string large =
      dir.Write("large.ini", "[Melodivanta]\nServiceHost=h:1\n" + std::string(2 << 20, ';'));
  EXPECT_EQ(LoadConfig(large).serviceHost, "127.0.0.1:8642");
}

TEST(Config, SongNotificationsAreOffUnlessAskedFor) {
  // Just "1" switches the notifications on; "yes" and "2" count as unusable and leave the default,
  // off.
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
  // The first store adds a key the file lacks, the next two change it in place. The volume has to
  // come through each of them.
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
  // An empty service host counts as none, so the directory stays in use. A source that is not
  // known is treated as not named, and the choice falls back to the service host.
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
  // The country code is trimmed and put into capitals.
  EXPECT_EQ(LoadConfig(dir.Write("melodivanta.ini", "[Melodivanta]\nDirectoryCountry= de \n"))
                .directory.country,
            "DE");
}

// Every line of a file, without its end.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Text that ends in a line end gives no empty last line: "a\nb\n" is two lines, and so is
  // "a\nb".
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

TEST(Config, AFirstStartWritesEveryKeyAtItsDefaultUnderAComment) {
  testing::TempFolder dir;
  const std::string path = dir.path() + "/melodivanta.ini";
  // Nothing exists at the path yet, so this writes the whole file.
  CreateConfigFileIfMissing(path);
  const std::string text = ReadWholeFile(path);
  EXPECT_EQ(text, ConfigFileText(Config{}));
  // What the file says is what the player uses: its ServiceHost line does not switch the
  // catalogue to the service, as a hand-written ServiceHost alone would.
  const Config loaded = LoadConfig(path);
  // Loading the file and writing it out again gives the same text, so no default changes its
  // meaning on the way through the file.
  EXPECT_EQ(ConfigFileText(loaded), text);
  EXPECT_EQ(loaded.catalogueSource, CatalogueSource::kDirectory);
  EXPECT_EQ(loaded.directory.country, "TR");
  EXPECT_TRUE(loaded.keepAwake);
  EXPECT_FALSE(loaded.levelling);
  EXPECT_FALSE(loaded.alarm.on);
  EXPECT_EQ(loaded.listenBrainzServer, "https://api.listenbrainz.org");

  const auto lines = Lines(text);
  ASSERT_GE(lines.size(), 3U);
  EXPECT_EQ(lines[1], "[Melodivanta]");
  std::vector<std::string> keys;
  for (std::size_t i = 2; i < lines.size(); i += 2) {
    SCOPED_TRACE(lines[i]);
    // One comment line, then the key; a comment holds no "=", which would make it an entry.
    ASSERT_TRUE(lines[i].starts_with("; ") && lines[i].size() > 10);
    EXPECT_EQ(lines[i].find('='), std::string::npos);
    // A comment without a key after it would make the next access run past the end.
    ASSERT_LT(i + 1, lines.size());
    // The first "=" ends the key, since a value may contain more of them.
    const auto equals = lines[i + 1].find('=');
    ASSERT_NE(equals, std::string::npos);
    keys.push_back(lines[i + 1].substr(0, equals));
  }
  // A key must appear exactly once. This list is checked against the file and not the other way
  // round, so a new setting has to be added here by hand.
  for (const char* key :
       {"CatalogueSource", "DirectoryCountry", "DirectoryHost", "DirectoryServers", "ServiceHost",
        "ShareHost", "ScrambleStartKey", "ScrambleMultiplier", "ScrambleAddend", "AudioDevice",
        "Volume", "SongNotifications", "WebSearchAddress", "TimeShiftMinutes", "Levelling",
        "KeepAwake", "Alarm", "AlarmTime", "AlarmDays", "AlarmStationCode", "AlarmStationName",
        "ListenBrainzServer"}) {
    EXPECT_EQ(std::count(keys.begin(), keys.end(), key), 1) << key;
  }
  EXPECT_EQ(text.find("Token"), std::string::npos) << "no secret has a place in this file";

  // A later start leaves the file, edited or not, as it is.
  dir.Write("melodivanta.ini", "; mine\n[Melodivanta]\nVolume=5\n");
  // The file exists now, so the call must not touch it, although most keys are missing from it.
  CreateConfigFileIfMissing(path);
  EXPECT_EQ(ReadWholeFile(path), "; mine\n[Melodivanta]\nVolume=5\n");
}

TEST(Config, EverySettingSurvivesTheFileItWrites) {
  // The values differ from the defaults, and several could be mistaken for "not set": an empty
  // country, device 0, volume 0, an alarm just after midnight.
  Config config;
  config.catalogueSource = CatalogueSource::kService;
  config.directory.country = "";
  config.directory.servers = {"http://127.0.0.1:8650", "https://de1.api.radio-browser.info"};
  config.serviceHost = "radio.example:8080";
  config.audioDevice = 0;
  config.volume = 0;
  config.songNotifications = true;
  config.timeShiftMinutes = 1440;
  config.levelling = true;
  config.keepAwake = false;
  // 0x15 is 1 + 4 + 16: Monday, Wednesday and Friday. The name has quotes inside and blanks at
  // both ends, which a load would strip from a plainly written value.
  config.alarm = {true, 0, 5, 0x15, "KRAL", " \"Kral\" Şarkı FM "};
  config.listenBrainzServer = "http://127.0.0.1:9999";
  testing::TempFolder dir;
  const std::string text = ConfigFileText(config);
  const Config loaded = LoadConfig(dir.Write("melodivanta.ini", text));
  // Comparing the texts covers the settings that have no check of their own below.
  EXPECT_EQ(ConfigFileText(loaded), text);
  EXPECT_EQ(loaded.alarm, config.alarm);
  EXPECT_EQ(loaded.directory.servers, config.directory.servers);
  EXPECT_NE(text.find("AlarmDays=mon,wed,fri\n"), std::string::npos);
}

TEST(Config, AStoreChangesItsOwnLinesAndKeepsEveryOtherByte) {
  testing::TempFolder dir;
  const std::string path = dir.path() + "/melodivanta.ini";
  CreateConfigFileIfMissing(path);
  // The user's own edits: a value, a comment of their own, a blank line.
  std::string expected = ReadWholeFile(path);
  // Makes the same change to the expected text that a store should make to the file. The first
  // match is replaced, so the search texts include the line end and pin down the complete value. A
  // text that is not found ends just this lambda.
  auto replace = [&expected](const std::string& from, const std::string& to) {
    const auto at = expected.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    expected.replace(at, from.size(), to);
  };
  replace("ShareHost=www.facebook.com\n", "ShareHost=share.example\n\n; my note\n");
  dir.Write("melodivanta.ini", expected);

  StoreVolume(path, 35);
  replace("Volume=100\n", "Volume=35\n");
  // Compares the whole file, so a lost comment, a moved line or a changed blank line would show.
  EXPECT_EQ(ReadWholeFile(path), expected);

  AlarmSetting alarm{true, 6, 45, kWeekdays, "", "Radyo Ğüşıöç"};
  // Five keys are stored, but the station code is empty, as it was, so four lines change.
  StoreAlarm(path, alarm);
  replace("Alarm=0\n", "Alarm=1\n");
  replace("AlarmTime=07:00\n", "AlarmTime=06:45\n");
  replace("AlarmDays=every\n", "AlarmDays=weekdays\n");
  replace("AlarmStationName=\n", "AlarmStationName=Radyo Ğüşıöç\n");
  EXPECT_EQ(ReadWholeFile(path), expected);

  // Three stores in a row, each working on the file the one before it left.
  StoreLevelling(path, true);
  StoreKeepAwake(path, false);
  StoreSongNotifications(path, true);
  replace("Levelling=0\n", "Levelling=1\n");
  replace("KeepAwake=1\n", "KeepAwake=0\n");
  replace("SongNotifications=0\n", "SongNotifications=1\n");
  EXPECT_EQ(ReadWholeFile(path), expected);

  StoreDirectoryCountry(path, "DE");
  replace("DirectoryCountry=TR\n", "DirectoryCountry=DE\n");
  EXPECT_EQ(ReadWholeFile(path), expected);
  EXPECT_EQ(LoadConfig(path).directory.country, "DE");
  // Every country is the empty code, which the next start reads as such, not as the default.
  StoreDirectoryCountry(path, "");
  replace("DirectoryCountry=DE\n", "DirectoryCountry=\n");
  EXPECT_EQ(ReadWholeFile(path), expected);

  const Config loaded = LoadConfig(path);
  EXPECT_EQ(loaded.directory.country, "");
  EXPECT_EQ(loaded.shareHost, "share.example");
  EXPECT_EQ(loaded.alarm, alarm);
}

TEST(Config, AnOlderFileStaysAsItWasAndGainsOnlyTheKeysStored) {
  testing::TempFolder dir;
  // An older file with Windows line ends, few keys and a second section after the player's own.
  const std::string old = "; mine\r\n[Melodivanta]\r\nServiceHost=h:1\r\n[Other]\r\nX=1\r\n";
  const std::string path = dir.Write("melodivanta.ini", old);
  EXPECT_EQ(LoadConfig(path).catalogueSource, CatalogueSource::kService);
  // The new key goes to the end of its own section, with the file's line ends. Appended to the end
  // of the file it would belong to [Other] and not be found again.
  StoreLevelling(path, true);
  EXPECT_EQ(ReadWholeFile(path),
            "; mine\r\n[Melodivanta]\r\nServiceHost=h:1\r\nLevelling=1\r\n[Other]\r\nX=1\r\n");
  const Config loaded = LoadConfig(path);
  // Still chosen by the service host. Had the store also added the other keys at their defaults,
  // the source would be named as the directory and the player would change its catalogue.
  EXPECT_EQ(loaded.catalogueSource, CatalogueSource::kService);
  EXPECT_TRUE(loaded.levelling);

  // A file removed while the player runs comes back whole, with the stored value.
  const std::string gone = dir.path() + "/gone.ini";
  // With no file to change, the store writes a complete one and not a single line.
  StoreVolume(gone, 20);
  Config expected;
  expected.volume = 20;
  EXPECT_EQ(ReadWholeFile(gone), ConfigFileText(expected));
}

TEST(Config, AlarmValuesThatDoNotParseKeepTheirDefaults) {
  struct Case {
    const char* lines;
    AlarmSetting alarm;
  };
  const AlarmSetting defaults;
  // One bad day spoils the whole list: "mon,funday" does not become Monday. Order, case and blanks
  // do not matter, so " Sun , sat " is 0x60. "none" is a valid set without days, while an empty
  // value keeps the default.
  const Case cases[] = {
      {"Alarm=1\nAlarmTime=6:05\nAlarmDays= Sun , sat \n",
       {true, 6, 5, 0x60, "", ""}},
      {"Alarm=2\nAlarmTime=24:00\nAlarmDays=mon,funday\n", defaults},
      {"AlarmTime=07:5\nAlarmDays=\n", defaults},
      {"AlarmTime=23:59\nAlarmDays=none\nAlarmStationCode=\"TRT 3\"\n",
       {false, 23, 59, 0, "TRT 3", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    testing::TempFolder dir;
    // Loading goes through the same file name in a fresh folder, so no case sees another's lines.
    const Config config =
        LoadConfig(dir.Write("melodivanta.ini", std::string("[Melodivanta]\n") + c.lines));
    EXPECT_EQ(config.alarm, c.alarm);
  }
}

TEST(TokenFile, TheTokenIsReadableByTheUserAlone) {
  testing::TempFolder dir;
  const std::string path = ListenBrainzTokenFile(dir.path());
  // No file reads as an empty token, not as an error.
  EXPECT_EQ(ReadTokenFile(path), "");
  WriteTokenFile(path, "  0d4f-secret-token \n");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask leaves the permission bits and drops the file type. 0600 means that nobody but the
  // owner can read or write.
  EXPECT_EQ(st.st_mode & 0777, 0600U);
  EXPECT_EQ(ReadTokenFile(path), "0d4f-secret-token");

  // Written by hand with the usual umask: read, and made private.
  dir.Write("listenbrainz.token", "by-hand\n");
  // Set outright, so that the test does not depend on the umask it runs under.
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  // Reading is what repairs the permissions: nothing is written between here and the check below.
  EXPECT_EQ(ReadTokenFile(path), "by-hand");
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600U);

  // A token of blanks is empty once trimmed, and storing an empty token removes the file.
  WriteTokenFile(path, " ");
  EXPECT_FALSE(FileExists(path));
  // Removing it again, with no file left, must not throw.
  WriteTokenFile(path, "");
}

}  // namespace
}  // namespace mv
