/*
 * Checks that LevelMemory keeps stations' gains in a text file that a later instance can load. One
 * instance remembers, a second on the same path loads, and the second's entries are compared, so
 * whatever passes between them goes through the file. Files that are foreign or damaged must load
 * as no entries and still be overwritten by the next update. LevelKey supplies the keys used for
 * stations.
 */
#include <gtest/gtest.h>

#include "base/file_io.h"
#include "playback/level_memory.h"
#include "unit/temp_folder.h"

namespace mv {
namespace {

using testing::TempFolder;

TEST(LevelMemory, RemembersEachStationNewestFirstAcrossAStart) {
  TempFolder folder;
  std::string path = folder.path() + "/melodivanta.lvl";
  LevelMemory memory(path);
  memory.Load();
  EXPECT_FALSE(memory.GainDb("code:A"));
  memory.Remember("code:A", -4.25, 100);
  memory.Remember("code:B", 7.5, 200);
  memory.Remember("code:A", -3.5, 300);  // played again: updated and newest

  // The first instance is still alive and was never told to save, so what this one loads shows
  // that Remember itself writes the file.
  LevelMemory later(path);
  later.Load();
  EXPECT_EQ(later.Entries(),
            (std::vector<RememberedLevel>{{"code:A", -3.5, 300}, {"code:B", 7.5, 200}}));
  EXPECT_EQ(later.GainDb("code:B"), 7.5);
  EXPECT_EQ(ReadWholeFile(path), "melodivanta-levels 1\ncode:A\t-3.50\t300\ncode:B\t7.50\t200\n");
}

TEST(LevelMemory, KeepsTheStationsUpdatedLast) {
  TempFolder folder;
  LevelMemory memory(folder.path() + "/melodivanta.lvl");
  // The bound is inclusive, so kCapacity + 1 stations are remembered: code:0, the oldest, has to
  // give way and code:1 is the oldest left.
  for (std::size_t i = 0; i <= LevelMemory::kCapacity; ++i) {
    memory.Remember("code:" + std::to_string(i), 1.0, static_cast<std::int64_t>(i));
  }
  LevelMemory later(folder.path() + "/melodivanta.lvl");
  later.Load();
  ASSERT_EQ(later.Entries().size(), LevelMemory::kCapacity);
  EXPECT_FALSE(later.GainDb("code:0"));
  EXPECT_TRUE(later.GainDb("code:1"));
  EXPECT_EQ(later.Entries().front().key, "code:" + std::to_string(LevelMemory::kCapacity));
}

TEST(LevelMemory, IgnoresAFileThatIsNotAWholeLevelFile) {
  // A good line does not rescue a bad file: the one cut short holds a complete code:A line and
  // still loads as empty. The binary text is given its length of 14 because its leading zero byte
  // would otherwise end it.
  const std::pair<const char*, std::string> cases[] = {
      {"another program's", "[Melodivanta]\nVolume=50\n"},
      {"cut short in a line", "melodivanta-levels 1\ncode:A\t-4.25\t100\ncode:B\t7."},
      {"a later version", "melodivanta-levels 2\ncode:A\t-4.25\t100\n"},
      {"a gain that is no number", "melodivanta-levels 1\ncode:A\tloud\t100\n"},
      {"a gain out of all range", "melodivanta-levels 1\ncode:A\t1e300\t100\n"},
      {"a line without its time", "melodivanta-levels 1\ncode:A\t-4.25\n"},
      {"binary", std::string("\0\xff\x01melodivanta", 14)},
  };
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    TempFolder folder;
    std::string path = folder.Write("melodivanta.lvl", text);
    LevelMemory memory(path);
    memory.Load();
    EXPECT_TRUE(memory.Entries().empty());
    // The next update writes a whole file of its own over it.
    memory.Remember("code:C", 2.0, 5);
    EXPECT_EQ(ReadWholeFile(path), "melodivanta-levels 1\ncode:C\t2.00\t5\n");
  }
  TempFolder folder;
  LevelMemory empty(folder.Write("melodivanta.lvl", "melodivanta-levels 1\n"));
  empty.Load();
  EXPECT_TRUE(empty.Entries().empty());
}

TEST(LevelMemory, KeysAStationByItsCodeElseByItsAddressUnwritten) {
  EXPECT_EQ(LevelKey("TR0042", "http://radio.example/live?token=secret"), "code:TR0042");
  std::string key = LevelKey("", "http://radio.example/live?token=secret");
  EXPECT_TRUE(key.starts_with("address:"));
  // The key must not show the address's text, yet equal addresses must give equal keys, or a
  // station without a code would lose its gain.
  EXPECT_EQ(key.find("secret"), std::string::npos);
  EXPECT_EQ(key, LevelKey("", "http://radio.example/live?token=secret"));
  EXPECT_NE(key, LevelKey("", "http://radio.example/live?token=other"));
  // A code cannot break the file's lines.
  EXPECT_EQ(LevelKey("TR\t1\n", ""), "code:TR1");
}

}  // namespace
}  // namespace mv
