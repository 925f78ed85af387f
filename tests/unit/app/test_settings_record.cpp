/*
 * Checks the fixed 280-byte settings record at three levels: encoding and decoding in memory, the
 * file functions, and the command-line tool that turns it into JSON and back. Texts are UTF-8 in
 * the program but code page 1254 on disk, each in a field with a length byte and a fixed capacity.
 * Four 32-bit integers close the record. Most tests start from SampleRecord and compare whole
 * records, so a field that is lost or shifted shows up.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "../temp_folder.h"
#include "../tool_run.h"
#include "app/settings_record.h"
#include "base/file_io.h"

namespace mv {
namespace {

using testing::TempFolder;

// The Turkish letters take two bytes in UTF-8 but one in code page 1254, so a length counted in
// the wrong encoding is noticed. The -1 tests the sign of the integers.
TSettingsRecord SampleRecord() {
  TSettingsRecord r;
  r.StationName = "Radyo Şen";
  r.StationCode = "sen";
  r.StationWeb = "www.example.com";
  r.StationUrl = "http://127.0.0.1:8000/sen";
  r.StationFrequency = "94.5";
  r.StationCity = "İzmir";
  r.StationArea = "Ege";
  r.LanguageName = "Türkçe";
  r.OpenLastStationIndex = 0;
  r.MessengerIndex = 1;
  r.StayOnTopIndex = -1;
  r.TaskbarIndex = 1;
  return r;
}

TEST(SettingsRecord, LayoutOnDisk) {
  std::string bytes = EncodeSettingsRecord(SampleRecord());
  ASSERT_EQ(bytes.size(), kSettingsRecordSize);
  // Each offset is the previous one plus the length byte and the capacity: the name holds 40
  // characters, so the code starts at 41, and its 30 put the web address at 72. Some literals are
  // split because a hex escape would otherwise swallow a following digit or a letter such as "e".
  struct Field {
    std::size_t offset;
    std::string_view content;  // length byte and the 1254 characters
  } fields[] = {
      {0,
       "\x09Radyo \xDE"
       "en"},
      {41, "\x03sen"},
      {72, "\x0Fwww.example.com"},
      {123, "\x19http://127.0.0.1:8000/sen"},
      {184,
       "\x04"
       "94.5"},
      {190, "\x05\xDDzmir"},
      {226,
       "\x03"
       "Ege"},
      {247,
       "\x06T\xFCrk\xE7"
       "e"},
  };
  for (const Field& f : fields) EXPECT_EQ(bytes.substr(f.offset, f.content.size()), f.content);
  // "Radyo Şen" fills bytes 0 to 9 with its length and nine characters, which leaves 31 of the
  // field's 41 bytes.
  EXPECT_EQ(bytes.substr(0 + 10, 31), std::string(31, '\0'));  // the rest of a field is zero
  // The language field ends at 247 + 16 = 263; this one filler byte puts the integers on a
  // multiple of four.
  EXPECT_EQ(bytes[263], '\0');
  // The integers are little-endian. The explicit length of 16 is needed because the literal holds
  // zero bytes.
  EXPECT_EQ(bytes.substr(264), std::string("\0\0\0\0\1\0\0\0\xFF\xFF\xFF\xFF\1\0\0\0", 16));
}

TEST(SettingsRecord, RoundTripCutsEveryTextToItsField) {
  TSettingsRecord r;
  std::string fill(100, 'x');
  std::string turkish;
  // Thirty letters are 60 bytes in UTF-8 but 30 in the record, still more than the 20 the area
  // field holds.
  for (int i = 0; i < 30; ++i) turkish += "ğ";
  r.StationName = fill;
  r.StationCode = fill;
  r.StationWeb = fill;
  r.StationUrl = fill;
  r.StationFrequency = "104.85";
  r.StationCity = fill;
  r.StationArea = turkish;
  r.LanguageName = "Türkçe Türkçe Türkçe";
  r.OpenLastStationIndex = 2147483647;
  r.TaskbarIndex = -2147483647 - 1;
  std::optional<TSettingsRecord> back = DecodeSettingsRecord(EncodeSettingsRecord(r));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->StationName, fill.substr(0, 40));
  EXPECT_EQ(back->StationCode, fill.substr(0, 30));
  EXPECT_EQ(back->StationWeb, fill.substr(0, 50));
  EXPECT_EQ(back->StationUrl, fill.substr(0, 60));
  // The sixth character is cut off, not rounded: "104.85" gives "104.8".
  EXPECT_EQ(back->StationFrequency, "104.8");
  EXPECT_EQ(back->StationCity, fill.substr(0, 35));
  EXPECT_EQ(back->StationArea, turkish.substr(0, 2 * 20));  // characters, not bytes
  EXPECT_EQ(back->LanguageName, "Türkçe Türkçe T");
  EXPECT_EQ(back->OpenLastStationIndex, 2147483647);
  // Written as a subtraction because 2147483648 does not fit in an int before the minus is
  // applied.
  EXPECT_EQ(back->TaskbarIndex, -2147483647 - 1);

  EXPECT_EQ(DecodeSettingsRecord(EncodeSettingsRecord(SampleRecord())), SampleRecord());
}

TEST(SettingsRecord, OddBytes) {
  std::string bytes = EncodeSettingsRecord(SampleRecord());
  // One byte short of a record is refused, while bytes after the record are ignored.
  EXPECT_FALSE(DecodeSettingsRecord(bytes.substr(0, 279)));
  EXPECT_FALSE(DecodeSettingsRecord(""));
  EXPECT_EQ(DecodeSettingsRecord(bytes + "garbage"), SampleRecord());

  std::string tooLong = bytes;
  tooLong[184] = '\xFF';  // frequency: 5 characters at most, then the city's length byte
  EXPECT_EQ(DecodeSettingsRecord(tooLong)->StationFrequency, std::string("94.5\0", 5));
  // A length of 16 is above the capacity of 15 and is taken as 15: the six letters of the name and
  // nine zero bytes from the rest of the field.
  tooLong[247] = '\x10';
  EXPECT_EQ(DecodeSettingsRecord(tooLong)->LanguageName,
            std::string("Türkçe") + std::string(9, '\0'));
}

TEST(SettingsFile, ReadAndWrite) {
  TempFolder dir;
  std::string path = dir.path() + "/melodivanta.dta";
  WriteSettingsFile(path, SampleRecord());
  EXPECT_EQ(GetFileSizeByName(path), 280);
  EXPECT_EQ(ReadSettingsFile(path), SampleRecord());

  dir.Write("short.dta", std::string(279, 'a'));
  EXPECT_FALSE(ReadSettingsFile(dir.path() + "/short.dta"));
  dir.Write("long.dta", EncodeSettingsRecord(SampleRecord()) + "x");
  EXPECT_EQ(ReadSettingsFile(dir.path() + "/long.dta"), SampleRecord());
  // A short file gives an empty result but a missing one throws, so callers have to handle both.
  EXPECT_THROW(ReadSettingsFile(dir.path() + "/missing.dta"), FileError);
  EXPECT_THROW(WriteSettingsFile(dir.path() + "/no/such/folder.dta", SampleRecord()), FileError);
}

TEST(SettingsFile, StoringTheLanguageKeepsTheRest) {
  TempFolder dir;
  std::string path = dir.path() + "/melodivanta.dta";
  StoreLanguageInSettingsFile(path, "English");
  // With no file to start from, the new record has empty texts and all four indexes at -1. A file
  // too short to decode is replaced by the same record.
  TSettingsRecord fresh;
  fresh.LanguageName = "English";
  fresh.OpenLastStationIndex = fresh.MessengerIndex = fresh.StayOnTopIndex = fresh.TaskbarIndex =
      -1;
  EXPECT_EQ(ReadSettingsFile(path), fresh);
  dir.Write("short.dta", "partial");
  StoreLanguageInSettingsFile(dir.path() + "/short.dta", "English");
  EXPECT_EQ(ReadSettingsFile(dir.path() + "/short.dta"), fresh);

  WriteSettingsFile(path, SampleRecord());
  StoreLanguageInSettingsFile(path, "English");
  TSettingsRecord expected = SampleRecord();
  expected.LanguageName = "English";
  EXPECT_EQ(ReadSettingsFile(path), expected);
}

TEST(SettingsTool, WriteThenDump) {
  TempFolder dir;
  std::string input =
      dir.Write("in.json", R"({"StationName": "Radyo Şen", "StationUrl": "http://x/",
      "LanguageName": "Türkçe Türkçe Türkçe", "MessengerIndex": 1, "TaskbarIndex": -1})");
  std::string file = dir.path() + "/s.dta";
  ASSERT_EQ(testing::RunTool("settings write " + input + " -o " + file).exitCode, 0);
  EXPECT_EQ(GetFileSizeByName(file), 280);
  testing::ToolResult dump = testing::RunTool("settings dump " + file);
  ASSERT_EQ(dump.exitCode, 0);
  // The ordered type keeps the keys as the tool printed them; the plain json type would sort them
  // by name and hide a wrong order.
  auto json = nlohmann::ordered_json::parse(dump.out);
  std::vector<std::string> keys;
  for (const auto& item : json.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"StationName", "StationCode", "StationWeb",
                                            "StationUrl", "StationFrequency", "StationCity",
                                            "StationArea", "LanguageName", "OpenLastStationIndex",
                                            "MessengerIndex", "StayOnTopIndex", "TaskbarIndex"}));
  EXPECT_EQ(json["StationName"], "Radyo Şen");
  EXPECT_EQ(json["StationCode"], "");
  EXPECT_EQ(json["LanguageName"], "Türkçe Türkçe T");
  EXPECT_EQ(json["MessengerIndex"], 1);
  EXPECT_EQ(json["TaskbarIndex"], -1);  // as stored
  // A key left out of the input gives 0 here, not the -1 of a record made by
  // StoreLanguageInSettingsFile.
  EXPECT_EQ(json["OpenLastStationIndex"], 0);
}

TEST(SettingsTool, Refusals) {
  TempFolder dir;
  std::string shortFile = dir.Write("short.dta", "abc");
  std::string badKey = dir.Write("bad.json", R"({"StationNme": "x"})");
  std::string badType = dir.Write("type.json", R"({"TaskbarIndex": "1"})");
  // 4294967296 is 2^32 and would turn into 0 if cut to 32 bits; the next value is 2^64 - 1 and
  // would turn into -1. Both have to be refused instead.
  std::string tooBig = dir.Write("big.json", R"({"TaskbarIndex": 4294967296})");
  std::string huge = dir.Write("huge.json", R"({"TaskbarIndex": 18446744073709551615})");
  std::string out = dir.path() + "/out.dta";
  for (const std::string& arguments :
       {"settings dump " + shortFile, "settings write " + badKey + " -o " + out,
        "settings write " + badType + " -o " + out, "settings write " + tooBig + " -o " + out,
        "settings write " + huge + " -o " + out}) {
    EXPECT_EQ(testing::RunTool(arguments).exitCode, 1) << arguments;
  }
  // Checked after all the runs, so none of the refused inputs may have left an output file.
  EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
}  // namespace mv
