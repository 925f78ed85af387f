#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "integrations/disk_serial.h"

namespace mv {
namespace {

// An IDENTIFY reply whose serial field (bytes 20 to 39) reads `serial` in the device's order:
// the first character of each pair in the word's high byte. The bytes around the field are
// filled, so a parser that reads past it shows.
IdentifyData IdentifyWithSerial(const std::string& serial) {
  IdentifyData identify{};
  identify.fill('Q');
  for (std::size_t i = 0; i < 20; ++i) {
    const unsigned char c = i < serial.size() ? static_cast<unsigned char>(serial[i]) : ' ';
    identify[20 + (i ^ 1)] = c;
  }
  return identify;
}

TEST(SerialFromIdentify, ReadsTheSerialWithoutSpaces) {
  struct Case {
    std::string field;
    std::string serial;
  };
  const Case cases[] = {
      {"        S1ABCD234567", "S1ABCD234567"},
      {"WD-WCC4N1234567", "WD-WCC4N1234567"},
      {"  AB 12  CD 3 ", "AB12CD3"},
      {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST"},
      {"                    ", ""},
      // A zero byte ends the serial, in either byte of its word.
      {std::string("ABC\0EFGH", 8), "ABC"},
      {std::string("AB\0DEFGH", 8), "AB"},
      {std::string("\0BCDEFGH", 8), ""},
      {std::string(20, '\0'), ""},
      // Bytes outside printable ASCII are kept as they are.
      {"\xC7"
       "AB\t1",
       "\xC7"
       "AB\t1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SerialFromIdentify(IdentifyWithSerial(c.field)), c.serial) << c.field;
  }
}

TEST(FirstDiskName, PicksTheFirstDiskOfTheSystem) {
  struct Case {
    std::vector<std::string> devices;
    std::string first;
  };
  const Case cases[] = {
      {{"loop0", "nvme0n1", "sda", "sr0"}, "sda"},
      {{"sdb", "sdaa", "sdz", "sda"}, "sda"},
      {{"sdaa", "sdz"}, "sdz"},
      {{"hda", "sdb"}, "sdb"},
      {{"nvme1n1", "nvme0n2", "nvme0n1"}, "nvme0n1"},
      {{"nvme10n1", "nvme2n1"}, "nvme2n1"},
      {{"nvme0c0n1", "nvme1n1"}, "nvme1n1"},
      {{"mmcblk0boot0", "mmcblk1", "vda"}, "vda"},
      {{"xvdb", "mmcblk0"}, "xvdb"},
      {{"mmcblk0boot0", "mmcblk0"}, "mmcblk0"},
      {{"loop0", "ram0", "zram0", "dm-0", "md0", "sr0", "sd", "sdA", "nvme", "nvmen1"}, ""},
      {{}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FirstDiskName(c.devices), c.first) << c.first;
  }
}

class ReadDiskSerialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/mv-disk-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_root = pattern;
    std::filesystem::create_directories(m_root / "sys");
    std::filesystem::create_directories(m_root / "dev");
  }
  void TearDown() override { std::filesystem::remove_all(m_root); }

  std::string Read() { return ReadDiskSerial(m_root / "sys", m_root / "dev"); }

  std::filesystem::path m_root;
};

TEST_F(ReadDiskSerialTest, GivesEmptyWhenTheDiskCannotBeAsked) {
  EXPECT_EQ(Read(), "") << "no disk at all";

  std::filesystem::create_directory(m_root / "sys" / "sda");
  EXPECT_EQ(Read(), "") << "a disk without its device";

  std::ofstream(m_root / "dev" / "sda") << std::string(512, 'A');
  EXPECT_EQ(Read(), "") << "a device that does not answer the query";

  EXPECT_EQ(ReadDiskSerial(m_root / "missing", m_root / "dev"), "");
}

}  // namespace
}  // namespace mv
