/*
 * Checks how station rows are read from, validated as and written to the binary station format.
 * Hand-built byte strings go through the parser and come back as one line of text per row, which
 * is compared with the expected lines. The on-disk tests save and load through real files, each in
 * a directory of its own, and compare whole files byte for byte. The last ones cover a rule that
 * ties rows to their source: addresses are read from the loaded file on demand, so they depend on
 * what happens to that file after the load.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "../temp_folder.h"
#include "base/file_io.h"
#include "catalogue/station_file.h"
#include "catalogue/station_table.h"
#include "lang/cp1254.h"
#include "station_bytes.h"

namespace mv {
namespace {

using test::Bytes;

// One row as "FIELD=value|..." over its present fields, texts in UTF-8.
std::string Describe(const StationRows& rows, int row) {
  // Fields come out in the order of kStationFields, whatever order the file declared them in, so
  // expected lines don't depend on the file's layout.
  std::string out;
  for (const FieldInfo& info : kStationFields) {
    StationField field = *FindStationField(info.name);
    // A missing field prints nothing, while a present but empty one prints as "NAME=". Expected
    // lines can therefore tell the two apart.
    if (!rows.has(row, field)) continue;
    if (!out.empty()) out += "|";
    out += std::string(info.name) + "=";
    if (info.type == FieldType::kInteger) {
      out += std::to_string(rows.integer(row, field));
    } else if (IsAddress(field)) {
      // An address can be present in the row and still be unreadable from its file, so this case
      // gets a marker of its own instead of looking like an empty address.
      out += Cp1254ToUtf8(rows.address(row, field).value_or("<unreadable>"));
    } else {
      out += Cp1254ToUtf8(rows.text(row, field));
    }
  }
  return out;
}

// Gives the message of the exception the call throws, or "no error", so that success and failure
// can be compared in one EXPECT_EQ. Something thrown that is not a std::exception passes through
// and fails the test.
std::string ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no error";
}

std::vector<std::string> DescribeAll(const StationRows& rows) {
  std::vector<std::string> out;
  for (int row = 0; row < rows.size(); ++row) out.push_back(Describe(rows, row));
  return out;
}

// The favourites file holding one row, ID 7 and name abc, every other field missing; every
// byte written out.
std::string ExampleFavouritesFile() {
  // The expected bytes are spelled out without help from the writer under test. Numbers are
  // little-endian, and a name's length counts its closing zero: "ID" has length 3.
  Bytes b;
  b.hex("56 65 72  8F C2 F5 28 5C 8F FE 3F");            // "Ver", 1.91
  b.hex("0A 00 00 00");                                  // ten fields
  b.hex("04 00 00 00 03 00 03 00").raw("ID").hex("00");  // size, type, name length, name
  b.hex("28 00 00 00 01 00 09 00").raw("RADYOADI").hex("00");
  b.hex("3C 00 00 00 01 00 04 00").raw("URL").hex("00");
  b.hex("3C 00 00 00 01 00 04 00").raw("WEB").hex("00");
  b.hex("28 00 00 00 01 00 06 00").raw("SEHIR").hex("00");
  b.hex("04 00 00 00 03 00 0E 00").raw("DINLEMESAYISI").hex("00");
  b.hex("1E 00 00 00 01 00 0B 00").raw("YAYINTARZI").hex("00");
  b.hex("0F 00 00 00 01 00 0B 00").raw("YAYINALANI").hex("00");
  b.hex("06 00 00 00 01 00 08 00").raw("FREKANS").hex("00");
  b.hex("1E 00 00 00 01 00 0A 00").raw("RADYOKODU").hex("00");
  // A value starts with a flag byte, 1 when present. A text then has a four-byte count and its
  // characters, without a closing zero.
  b.hex("01 07 00 00 00");           // ID
  b.hex("01 03 00 00 00 61 62 63");  // RADYOADI
  // A missing text is its flag alone, but a missing integer, as in DINLEMESAYISI below, still
  // takes its four bytes after the flag. The reader has to step over them to stay in line with the
  // next field.
  b.hex("00 00 00");                 // URL, WEB, SEHIR
  b.hex("00 00 00 00 00");           // DINLEMESAYISI
  b.hex("00 00 00 00");              // YAYINTARZI, YAYINALANI, FREKANS, RADYOKODU
  return b.str();
}

// The header and two descriptors many cases share: ID, an integer of 4 bytes, then RADYOADI, a
// text of width 40. Records appended to it must give their values in that order.
Bytes NameAndId(double version) {
  Bytes b;
  b.header(version).i32(2).descriptor(4, 3, "ID").descriptor(40, 1, "RADYOADI");
  return b;
}

struct ParseCase {
  const char* what;
  std::string bytes;
  // One Describe line per expected row. An empty string stands for a row that exists but holds no
  // value, which differs from having no row at all.
  std::vector<std::string> rows;
  // Last and defaulted, so that only the case reading into the catalogue's shape has to name one.
  StationShape shape = FavouritesShape();
};

// The cases cover three ways of framing a value. Without a header there are no flags, only fixed
// bytes and counted texts. In the oldest versions with a header, fixed values gain a flag, while a
// text is still only a count, which includes its closing zero if there is one. In the later ones a
// text has a flag as well, and its count covers the characters alone. Reading a file with the
// wrong framing would shift every value after the first difference.
std::vector<ParseCase> ParseCases() {
  // Two characters more than the 60 that the favourites descriptors normally declare for an
  // address, so a reader that cut to its own default width would lose the end.
  const std::string url62(62, 'u');
  // NaN compares false with every number, so a version test written as a single less-than could
  // send it to the newest form. The case expects the oldest.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Two cases traced. Without a header, fields A and C have size 0 and B size 1, so the records
  // are "x" with a text of 3 bytes, "y" with a count of 0, and "z" with a text of 3 bytes: three
  // rows, the middle one without values. With ID and RADYOADI, a record of zeros takes 5 + 1 = 6
  // bytes, so a megabyte of zeros would make 174762 empty rows. Such a tail must add none,
  // although an empty record followed by one with values is kept.
  return {
      {"empty file", "", {}},
      {"two bytes", "Ve", {}},
      {"header cut inside the version", "Ver\x01\x02", {}},
      {"field count zero", Bytes().header(1.91).i32(0).raw("\x01\x02").str(), {}},
      {"descriptors followed by nothing", NameAndId(1.91).str(), {}},
      {"descriptor cut short", Bytes().header(1.91).i32(1).i32(4).i16(3).str(), {}},
      {"name cut short", Bytes().header(1.91).i32(1).i32(4).i16(3).i16(9).raw("RAD").str(), {}},
      {"headerless: no flags, byte-counted texts present when longer than one byte",
       Bytes()
           .i32(2)
           .descriptor(4, 3, "ID")
           .descriptor(41, 1, "RADYOADI")
           .i32(5)
           .i32(4)
           .raw("abc")
           .u8(0)
           .i32(6)
           .i32(1)
           .u8(0)
           .str(),
       {"ID=5|RADYOADI=abc", "ID=6"}},
      {"version 0.5 reads as 1.0: flags on fixed values, byte-counted texts",
       Bytes()
           .header(0.5)
           .i32(2)
           .descriptor(4, 3, "ID")
           .descriptor(41, 1, "RADYOADI")
           .integer(1)
           .i32(3)
           .raw("xyz")
           .str(),
       {"ID=1|RADYOADI=xyz"}},
      {"a NaN version reads as 1.0",
       Bytes().header(nan).i32(1).descriptor(41, 1, "RADYOADI").i32(2).raw("ab").str(),
       {"RADYOADI=ab"}},
      {"version 2.0 uses the counted form",
       NameAndId(2.0).integer(3).text("abc").str(),
       {"ID=3|RADYOADI=abc"}},
      {"version 1.85: a text's descriptor size is its width plus one",
       Bytes().header(1.85).i32(1).descriptor(6, 1, "FREKANS").text("123456789").str(),
       {"FREKANS=12345"}},
      {"version 1.91: a text's descriptor size is its width",
       Bytes().header(1.91).i32(1).descriptor(6, 1, "FREKANS").text("123456789").str(),
       {"FREKANS=123456"}},
      {"unknown fields are stepped over, with flag 0 and flag 1",
       Bytes()
           .header(1.91)
           .i32(4)
           .descriptor(10, 1, "EXTRA")
           .descriptor(4, 3, "ID")
           .descriptor(0, 14, "NOTES")
           .descriptor(3, 99, "ODD")
           .text("zz")
           .integer(1)
           .i32(2)
           .raw("nn")
           .u8(1)
           .raw("abc")
           .u8(0)
           .integer(2)
           .i32(0)
           .u8(0)
           .raw("abc")
           .str(),
       {"ID=1", "ID=2"}},
      {"names match without regard to letter case",
       Bytes().header(1.91).i32(1).descriptor(40, 1, "radyoadi").text("abc").str(),
       {"RADYOADI=abc"}},
      {"flag 2: a text is missing with nothing after it, a fixed value skips its bytes",
       NameAndId(1.91).u8(2).i32(9).u8(2).integer(3).text("x").str(),
       {"", "ID=3|RADYOADI=x"}},
      {"a file ending inside the third record keeps two",
       NameAndId(1.91)
           .integer(1)
           .text("a")
           .integer(2)
           .text("b")
           .integer(3)
           .u8(1)
           .i32(5)
           .raw("ab")
           .str(),
       {"ID=1|RADYOADI=a", "ID=2|RADYOADI=b"}},
      {"a count past the end drops the record",
       NameAndId(1.91).integer(1).text("a").integer(2).u8(1).i32(1000).raw("abc").str(),
       {"ID=1|RADYOADI=a"}},
      {"a negative count drops the record",
       NameAndId(1.91).integer(1).u8(1).i32(-5).raw("abc").str(),
       {}},
      {"a huge field count stops where the descriptors end",
       Bytes().header(1.91).i32(0x7FFFFFFF).descriptor(4, 3, "ID").integer(1).str(),
       {}},
      {"a text is cut to the descriptor's width, then to the field's, and at a zero byte",
       Bytes()
           .header(1.91)
           .i32(3)
           .descriptor(50, 1, "RADYOADI")
           .descriptor(3, 1, "SEHIR")
           .descriptor(30, 1, "RADYOKODU")
           .text(std::string(45, 'n'))
           .text("Bursa")
           .text(std::string("ab\0cd", 5))
           .str(),
       {"RADYOADI=" + std::string(40, 'n') + "|SEHIR=Bur|RADYOKODU=ab"}},
      {"wide text becomes 1254, a character it lacks becomes ?",
       Bytes()
           .header(1.91)
           .i32(1)
           .descriptor(40, 20, "SEHIR")
           .u8(1)
           .i32(4)
           .hex("5E01 6100 6A26 0000")
           .str(),
       {"SEHIR=Şa?"}},
      {"the first descriptor of a name fills the field",
       Bytes()
           .header(1.91)
           .i32(2)
           .descriptor(40, 1, "SEHIR")
           .descriptor(40, 1, "sehir")
           .text("first")
           .text("second")
           .str(),
       {"SEHIR=first"}},
      {"a descriptor of another kind is stepped over",
       Bytes()
           .header(1.91)
           .i32(3)
           .descriptor(40, 1, "ID")
           .descriptor(8, 6, "DINLEMESAYISI")
           .descriptor(40, 1, "RADYOADI")
           .text("12")
           .u8(1)
           .raw("12345678")
           .text("x")
           .str(),
       {"RADYOADI=x"}},
      {"a headerless record of no bytes ends the load",
       Bytes().i32(1).descriptor(0, 3, "ID").raw("x").str(),
       {}},
      {"headerless values of no bytes beside others",
       Bytes()
           .i32(4)
           .descriptor(0, 3, "A")
           .descriptor(1, 2, "B")
           .descriptor(0, 5, "C")
           .descriptor(41, 1, "RADYOADI")
           .raw("x")
           .i32(3)
           .raw(std::string("ab\0", 3))
           .raw("y")
           .i32(0)
           .raw("z")
           .i32(3)
           .raw(std::string("cd\0", 3))
           .str(),
       {"RADYOADI=ab", "", "RADYOADI=cd"}},
      {"zero bytes after the records add no rows",
       NameAndId(1.91).integer(1).text("a").raw(std::string(1 << 20, '\0')).str(),
       {"ID=1|RADYOADI=a"}},
      {"and a header and descriptors followed by zeros none at all",
       NameAndId(1.91).raw(std::string(1 << 20, '\0')).str(),
       {}},
      {"a record without values before one with values stays",
       NameAndId(1.91).u8(0).i32(0).u8(0).u8(2).i32(0).u8(2).integer(2).text("b").str(),
       {"", "", "ID=2|RADYOADI=b"}},
      {"a 62-character address of the old widths keeps all 62 in the favourites",
       Bytes().header(1.91).i32(1).descriptor(62, 1, "URL").text(url62).str(),
       {"URL=" + url62}},
      {"and in the catalogue",
       Bytes().header(1.91).i32(1).descriptor(62, 1, "URL").text(url62).str(),
       {"URL=" + url62},
       CatalogueShape()},
      {"an address keeps its declared width, at most 1024",
       Bytes()
           .header(1.91)
           .i32(2)
           .descriptor(300, 1, "URL")
           .descriptor(2000, 1, "WEB")
           .text(std::string(301, 'u'))
           .text(std::string(1500, 'w'))
           .str(),
       {"URL=" + std::string(300, 'u') + "|WEB=" + std::string(1024, 'w')}},
      {"scrambled addresses keep their zero bytes in the counted forms",
       Bytes()
           .header(1.91)
           .i32(3)
           .descriptor(60, 1, "URL")
           .descriptor(60, 1, "WEB")
           .descriptor(40, 1, "RADYOADI")
           .text(std::string("u\0v\0", 4))
           .text(std::string("\0w", 2))
           .text(std::string("n\0m", 3))
           .str(),
       {"RADYOADI=n|URL=" + std::string("u\0v\0", 4) + "|WEB=" + std::string("\0w", 2)}},
      {"the oldest form drops only the terminator and padding of an address",
       Bytes()
           .header(1.0)
           .i32(1)
           .descriptor(61, 1, "URL")
           .i32(6)
           .raw(std::string("u\0v\0\0\0", 6))
           .str(),
       {"URL=" + std::string("u\0v", 3)}},
  };
}

// Damage at the end costs only the record it falls in: rows completed before it stay, and the
// parser returns normally. That holds for a cut value, a count beyond the remaining bytes and a
// negative count.
TEST(StationFile, ParsesEveryVersionAndStopsAtDamage) {
  for (const ParseCase& c : ParseCases()) {
    // In the case of the huge field count, the five bytes meant as a record are taken for the
    // start of a second descriptor. They are too few for its eight fixed bytes, so reading ends
    // before any record and no row results.
    EXPECT_EQ(DescribeAll(ParseStationFile(c.bytes, c.shape)), c.rows) << c.what;
  }
}

TEST(StationFile, NameLongerThan255FailsAndLeavesTheTableOpenAndEmpty) {
  auto table = MakeFavouritesTable();
  // Gives the table a row first. Otherwise the check for an empty table below would pass even if
  // the failed load had left the old contents in place.
  LoadStationBytes(*table, ExampleFavouritesFile());
  std::string bytes =
      Bytes().header(1.91).i32(1).i32(4).i16(3).i16(256).raw(std::string(256, 'N')).str();
  try {
    LoadStationBytes(*table, bytes);
    FAIL() << "no error";
  } catch (const StationDataError& e) {
    EXPECT_STREQ(e.what(), "The data is incorrect");
  }
  EXPECT_TRUE(table->isOpen());
  EXPECT_TRUE(table->isEmpty());
  // 255 is still a name.
  std::string longest =
      Bytes().header(1.91).i32(1).i32(4).i16(3).i16(255).raw(std::string(255, 'N')).str();
  // No record follows the descriptor, so the result has no rows; what matters is that the length
  // itself is accepted.
  EXPECT_NO_THROW(ParseStationFile(longest, FavouritesShape()));
}

// The check is stricter than the parser. Rows followed by a broken record still load, keeping the
// whole ones, but they don't pass here, and neither does a file that would load as empty.
TEST(StationFile, OnlyAWholeStationFileWithRowsPassesAsACatalogue) {
  // Two whole records. The broken case adds a present flag and a single byte of the four an ID
  // needs, and the ZIP case puts other bytes in front of the same contents.
  const std::string catalogue = NameAndId(1.91).integer(1).text("a").integer(2).text("b").str();
  struct Case {
    const char* what;
    std::string body;
    bool passes;
  } cases[] = {
      {"a catalogue", catalogue, true},
      {"a headerless one", Bytes().i32(1).descriptor(4, 3, "ID").i32(7).str(), true},
      {"an empty body", "", false},
      {"a plain answer", "OK\n", false},
      {"a web page", "<html><body>Sign in</body></html>\n", false},
      {"a UTF-16 web page", Bytes().hex("FF FE 3C 00 68 00 74 00 6D 00 6C 00 3E 00 0A 00").str(),
       false},
      {"a ZIP archive", Bytes().hex("50 4B 03 04 14 00 00 00 08 00").raw(catalogue).str(), false},
      {"descriptors without rows", NameAndId(1.91).str(), false},
      {"rows with a broken end", catalogue + "\x01\x05", false},
      {"zero bytes only after the header", NameAndId(1.91).raw(std::string(64, '\0')).str(), false},
  };
  testing::TempFolder folder;
  for (const Case& c : cases) {
    // Each body overwrites the one before under the same name, so the check has to run before the
    // next turn of the loop.
    const std::string path = folder.Write("body", c.body);
    EXPECT_EQ(ErrorOf([&] { CheckStationFile(path); }),
              c.passes ? "no error" : "The data is incorrect")
        << c.what;
  }
}

// Gives each test an empty directory of its own and removes it afterwards, also when an assertion
// in the test has failed.
class StationFileOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number and the test's name together keep tests that run at the same time in
    // separate processes out of each other's files.
    m_dir = std::filesystem::temp_directory_path() /
            ("mv-station-file-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(m_dir);
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }
  std::string path(const char* name) const { return (m_dir / name).string(); }

  std::filesystem::path m_dir;
};

TEST_F(StationFileOnDisk, ExampleFavouriteIsWrittenAndReadByteForByte) {
  auto table = MakeFavouritesTable();
  // Writing and reading are each compared with the hand-made bytes, not with one another. A
  // mistake made the same way in both directions would survive a plain round trip, but not this.
  table->open();
  table->append();
  table->setInteger("ID", 7);
  table->setText("RADYOADI", "abc");
  table->post();
  SaveStationFile(*table, path("saved.fvr"));
  EXPECT_EQ(ReadWholeFile(path("saved.fvr")), ExampleFavouritesFile());

  WriteFileAtomically(path("example.fvr"), ExampleFavouritesFile());
  auto loaded = MakeFavouritesTable();
  LoadStationFile(*loaded, path("example.fvr"));
  EXPECT_EQ(DescribeAll(loaded->rows()), std::vector<std::string>{"ID=7|RADYOADI=abc"});
  // A load leaves the table on its first row, so the field access below needs no positioning.
  EXPECT_EQ(loaded->currentPosition(), 0);
  // The file holds four zero bytes for this field behind a flag of 0. Reading it must fail as
  // missing instead of returning 0.
  EXPECT_EQ(ErrorOf([&] { loaded->integer("DINLEMESAYISI"); }),
            "QFavorilerim: Field 'DINLEMESAYISI' has no value");
}

// A file that can't be read leaves the old row in place, unlike bytes that can be read but are
// wrong, which leave the table empty. The second path is a directory: it exists but has no
// contents to read.
TEST_F(StationFileOnDisk, UnreadableFileFailsBeforeTheTableIsTouched) {
  auto table = MakeFavouritesTable();
  LoadStationBytes(*table, ExampleFavouritesFile());
  EXPECT_THROW(LoadStationFile(*table, path("missing.fvr")), FileError);
  EXPECT_THROW(LoadStationFile(*table, m_dir.string()), FileError);
  EXPECT_EQ(table->rows().size(), 1);
}

// The load gives the file's pages back as it goes, every few megabytes: a catalogue many times
// that size still comes in whole.
TEST_F(StationFileOnDisk, ALargeCatalogueLoadsWholeFromDisk) {
  StationRows rows(CatalogueShape());
  StationRecord record;
  for (int i = 0; i < 150000; ++i) {
    // The record is reused, so it is emptied first; a field not set again would otherwise carry
    // over from the previous row.
    record.clear();
    record.setInteger(StationField::kId, i);
    record.setText(StationField::kRadyoAdi, "Radyo " + std::to_string(i), 40);
    record.setText(StationField::kUrl, "http://yayin" + std::string(40, 'a' + i % 26), 62);
    // Every seventh city is an empty text, which makes the record lengths vary. In 1254 the byte
    // DD is İ, so the others read İzmir.
    record.setText(StationField::kSehir, i % 7 == 0 ? "" : "\xDDzmir", 20);
    rows.append(record);
  }
  std::string bytes = BuildStationFile(rows);
  // Guards the test itself: with less data the load might finish before it has given back any
  // pages, and nothing of interest would be covered.
  ASSERT_GT(bytes.size(), std::size_t{8} << 20);
  WriteFileAtomically(path("big.lst"), bytes);
  auto table = MakeCatalogueTable();
  LoadStationFile(*table, path("big.lst"));
  EXPECT_EQ(table->rows().size(), 150000);
  // Building the file again reads every row and every address once more, so a single wrong byte
  // anywhere in the 150000 rows shows up.
  EXPECT_EQ(BuildStationFile(table->rows()), bytes);
}

TEST_F(StationFileOnDisk, ClosedTableWritesNothing) {
  auto table = MakeFavouritesTable();
  // Saving a closed table is neither an error nor an empty file: nothing is created at the path.
  // An open table without rows, by contrast, does produce a file.
  SaveStationFile(*table, path("none.fvr"));
  EXPECT_FALSE(FileExists(path("none.fvr")));
}

TEST_F(StationFileOnDisk, EmptyTableSavesDescriptorsOnlyAndLoadsOpenAndEmpty) {
  auto table = MakeFavouritesTable();
  table->open();
  SaveStationFile(*table, path("empty.fvr"));
  std::string example = ExampleFavouritesFile();
  // The example's only record is its last 25 bytes: 5 for ID, 8 for RADYOADI, 3 for the missing
  // URL, WEB and SEHIR, 5 for DINLEMESAYISI and 4 for the remaining texts. What is left is the
  // header and the descriptors.
  EXPECT_EQ(ReadWholeFile(path("empty.fvr")), example.substr(0, example.size() - 25));

  auto loaded = MakeFavouritesTable();
  LoadStationFile(*loaded, path("empty.fvr"));
  EXPECT_TRUE(loaded->isOpen());
  EXPECT_TRUE(loaded->isEmpty());
}

TEST_F(StationFileOnDisk, SaveThenLoadReproducesRowsAndBytes) {
  auto table = MakeFavouritesTable();
  table->open();
  std::string everyByte;
  // Starts at 1, so the zero byte is left out here. At 255 characters the address is also longer
  // than the usual 60, so the saved descriptor has to grow.
  for (int b = 1; b < 256; ++b) everyByte.push_back(static_cast<char>(b));
  // The middle row has no values and must survive because one with values follows it. The others
  // bring in a negative number, the largest 32-bit one, an empty text and a zero, which must stay
  // different from a missing number.
  struct Row {
    std::vector<std::pair<const char*, std::string>> texts;
    std::vector<std::pair<const char*, std::int32_t>> integers;
  } rows[] = {
      {{{"RADYOADI", "Radyo \xDE\xFD\xD0"}, {"URL", everyByte}, {"RADYOKODU", ""}},
       {{"ID", -1}, {"DINLEMESAYISI", 2147483647}}},
      {{}, {}},
      {{{"SEHIR", "\xDDzmir"}, {"FREKANS", "88.0"}, {"YAYINALANI", "Yerel"}},
       {{"DINLEMESAYISI", 0}}},
  };
  for (const Row& row : rows) {
    table->append();
    for (const auto& [name, text] : row.texts) table->setText(name, text);
    for (const auto& [name, number] : row.integers) table->setInteger(name, number);
    table->post();
  }
  SaveStationFile(*table, path("round.fvr"));
  auto loaded = MakeFavouritesTable();
  LoadStationFile(*loaded, path("round.fvr"));
  // Compares with the rows of the first table and not with the literals above, so whatever the
  // table does to a value when it is set counts for both sides.
  EXPECT_EQ(DescribeAll(loaded->rows()), DescribeAll(table->rows()));
  EXPECT_EQ(BuildStationFile(loaded->rows()), ReadWholeFile(path("round.fvr")));
}

TEST_F(StationFileOnDisk, DescriptorsDeclareTheWidthTheLongestAddressNeeds) {
  // The declared width is the longest address in the column, but at least 60: 61 gives 61, 2 stays
  // at 60, and 3 + 297 gives 300. Zero bytes count towards the length.
  struct Case {
    std::string url;
    std::string web;
    std::int32_t urlWidth;
    std::int32_t webWidth;
  } cases[] = {
      {"short", "", 60, 60},
      {std::string(61, 'u'), std::string("w\0", 2), 61, 60},
      {std::string("\0u\0", 3) + std::string(297, 'u'), std::string(1024, 'w'), 300, 1024},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.urlWidth);
    auto table = MakeFavouritesTable();
    table->open();
    table->append();
    table->setText("URL", c.url);
    table->setText("WEB", c.web);
    table->post();
    SaveStationFile(*table, path("wide.fvr"));
    std::string bytes = ReadWholeFile(path("wide.fvr"));
    // After the header, the count and the descriptors of ID and RADYOADI.
    EXPECT_EQ(bytes.substr(15 + 11 + 17, 4), Bytes().i32(c.urlWidth).str());
    // The header takes 3 + 8 + 4 = 15 bytes, and a descriptor 8 plus its name with the closing
    // zero: 11 for ID, 17 for RADYOADI, 12 for URL. The size declared for URL is thus at offset 43
    // and the one for WEB at 55.
    EXPECT_EQ(bytes.substr(15 + 11 + 17 + 12, 4), Bytes().i32(c.webWidth).str());
    // Both shapes must keep the address whole, since the same file can be read as favourites or as
    // a catalogue.
    for (const StationShape& shape : {FavouritesShape(), CatalogueShape()}) {
      StationRows loaded = ParseStationFile(bytes, shape);
      ASSERT_EQ(loaded.size(), 1);
      EXPECT_EQ(loaded.address(0, StationField::kUrl), c.url);
      EXPECT_EQ(loaded.address(0, StationField::kWeb), c.web);
    }
    EXPECT_EQ(BuildStationFile(ParseStationFile(bytes, FavouritesShape())), bytes);
  }
}

// Rows of a favourites file, each with the given addresses (none: missing) and the name `what`.
struct AddressRow {
  const char* what;
  // A nullopt leaves the field missing, while an empty string stores a present, empty address. The
  // logo is defaulted so that most rows can leave it out.
  std::optional<std::string> url, web, logo = std::nullopt;
};

// Builds the file from rows directly, without a table. A field that is never set keeps its column
// missing in that row, which is what the tests on has() rely on.
std::string FileOf(const std::vector<AddressRow>& rows) {
  StationRows stations(FavouritesShape());
  for (const AddressRow& row : rows) {
    StationRecord record;
    record.setText(StationField::kRadyoAdi, row.what, 40);
    if (row.url) record.setText(StationField::kUrl, *row.url, kAddressWidth);
    if (row.web) record.setText(StationField::kWeb, *row.web, kAddressWidth);
    if (row.logo) record.setText(StationField::kLogo, *row.logo, kAddressWidth);
    stations.append(record);
  }
  return BuildStationFile(stations);
}

// The addresses stay in the loaded file and are read from it when asked for: every byte, zero
// bytes included, up to the widest an address keeps; saving the loaded rows writes them all.
TEST_F(StationFileOnDisk, LoadedAddressesReadBackByteForByteAndAreSavedWhole) {
  // Starts at 0, because addresses are kept by their count and may hold zero bytes anywhere, even
  // at the end. An ordinary text is cut at its first zero.
  std::string everyByte;
  for (int b = 0; b < 256; ++b) everyByte.push_back(static_cast<char>(b));
  const std::vector<AddressRow> rows = {
      {"plain", "http://radyo.example/canli", "www.radyo.example", "http://radyo.example/l.png"},
      {"zero bytes inside", std::string("\0a\0\0b\0", 6), std::string(1, '\0')},
      {"every byte value", everyByte, everyByte + everyByte, everyByte.substr(1)},
      {"the widest kept", std::string(kAddressWidth, 'u'), std::string(kAddressWidth, '\xFF'),
       std::string(kAddressWidth, 'l')},
      {"only a web", std::nullopt, "web.example"},
      {"only a url", "http://u.example", std::nullopt},
      {"only a logo", std::nullopt, std::nullopt, "https://l.example/logo.png"},
      {"an empty url", "", "w", ""},
  };
  const std::string bytes = FileOf(rows);
  WriteFileAtomically(path("loaded.fvr"), bytes);
  auto table = MakeFavouritesTable();
  LoadStationFile(*table, path("loaded.fvr"));
  ASSERT_EQ(table->rows().size(), static_cast<int>(rows.size()));
  for (int row = 0; row < table->rows().size(); ++row) {
    const AddressRow& expected = rows[static_cast<std::size_t>(row)];
    SCOPED_TRACE(expected.what);
    EXPECT_EQ(table->rows().has(row, StationField::kUrl), expected.url.has_value());
    // A missing address reads as an empty string, so has() is needed to tell it from a present,
    // empty one. The nullopt result is kept for an address whose file no longer gives it.
    EXPECT_EQ(table->rows().address(row, StationField::kUrl), expected.url.value_or(""));
    EXPECT_EQ(table->rows().address(row, StationField::kWeb), expected.web.value_or(""));
    EXPECT_EQ(table->rows().has(row, StationField::kLogo), expected.logo.has_value());
    EXPECT_EQ(table->rows().address(row, StationField::kLogo), expected.logo.value_or(""));
    // The table's own accessors work on the current row, so it has to be moved before they can be
    // compared with the expected addresses.
    table->setCurrentPosition(row);
    EXPECT_EQ(table->text("URL"), expected.url.value_or(""));
    EXPECT_EQ(table->text("WEB"), expected.web.value_or(""));
  }
  // The addresses have to be fetched from the loaded file to build this, so equality shows that
  // each one was found at its right place and in its full length.
  EXPECT_EQ(BuildStationFile(table->rows()), bytes);
  SaveStationFile(*table, path("saved.fvr"));
  EXPECT_EQ(ReadWholeFile(path("saved.fvr")), bytes);
}

// The directory's columns: declared after the format's ten only when a row holds one, so a
// file without them is written as before; read back, saved and read again unchanged; and a
// reader that knows only the ten (here: their names made unknown) steps over them by their
// descriptors and reads the ten as before.
TEST_F(StationFileOnDisk, DirectoryColumnsRoundTripAndReadersOfTheTenStepOverThem) {
  StationRows rows(CatalogueShape());
  StationRecord record;
  record.setInteger(StationField::kId, 1);
  record.setText(StationField::kRadyoAdi, "Radyo \xDE", 40);
  record.setText(StationField::kUrl, std::string("\0u\0", 3), kAddressWidth);
  record.setText(StationField::kLogo, "https://radyo.example/" + std::string(70, 'l'),
                 kAddressWidth);
  record.setText(StationField::kKodek, "AAC+", 20);
  record.setInteger(StationField::kBitHizi, 64);
  // Zeros are set on purpose: a stored 0 is a value and has to come back as "=0" instead of
  // vanishing like a missing field.
  record.setInteger(StationField::kOySayisi, 0);
  record.setInteger(StationField::kSonKontrol, 0);
  rows.append(record);
  record.clear();
  record.setText(StationField::kRadyoAdi, "Eski", 40);
  // The second row has only one of the extra columns. Once a column is declared, each record
  // carries an entry for it, so the others are written as missing here.
  record.setInteger(StationField::kSonKontrol, 1);
  rows.append(record);
  const std::string bytes = BuildStationFile(rows);
  WriteFileAtomically(path("directory.lst"), bytes);
  auto table = MakeCatalogueTable();
  LoadStationFile(*table, path("directory.lst"));
  EXPECT_EQ(DescribeAll(table->rows()),
            (std::vector<std::string>{"ID=1|RADYOADI=Radyo Ş|URL=" + std::string("\0u\0", 3) +
                                          "|LOGO=https://radyo.example/" + std::string(70, 'l') +
                                          "|KODEK=AAC+|BITHIZI=64|OYSAYISI=0|SONKONTROL=0",
                                      "RADYOADI=Eski|SONKONTROL=1"}));
  EXPECT_EQ(table->text("LOGO"), "https://radyo.example/" + std::string(70, 'l'));
  EXPECT_EQ(BuildStationFile(table->rows()), bytes);

  // Fifteen descriptors; LOGO declared as wide as its longest value.
  EXPECT_EQ(bytes.substr(11, 4), Bytes().i32(15).str());
  // The first hit is the descriptor, since descriptors come before the records and no value
  // contains the name. The 8 bytes in front of a name are the size (4), the type (2) and the
  // name's length (2). The logo has 22 + 70 = 92 characters.
  const std::size_t logo = bytes.find("LOGO");
  ASSERT_NE(logo, std::string::npos);
  EXPECT_EQ(bytes.substr(logo - 8, 6), Bytes().i32(92).i16(1).str());

  // Only the first letter of each name changes, so the names keep their length and no byte after
  // them moves. The reader then meets five columns it can't match and has to find its way past
  // them by size and type alone.
  std::string unknown = bytes;
  for (const char* name : {"LOGO", "KODEK", "BITHIZI", "OYSAYISI", "SONKONTROL"}) {
    unknown[unknown.find(name)] = 'X';
  }
  EXPECT_EQ(DescribeAll(ParseStationFile(unknown, CatalogueShape())),
            (std::vector<std::string>{"ID=1|RADYOADI=Radyo Ş|URL=" + std::string("\0u\0", 3),
                                      "RADYOADI=Eski"}));

  // Without any of them the file is the format's ten fields, as before.
  StationRows ten = ParseStationFile(unknown, CatalogueShape());
  // Offset 11 is the field count, behind the 3 letters and the 8 bytes of the version. Rows that
  // never received the extra columns must not cause them to be declared.
  EXPECT_EQ(BuildStationFile(ten).substr(11, 4), Bytes().i32(10).str());
}

// Files of other writers: fields in another order, a URL wider than the rows keep; the WEB
// cannot be found from the URL's place there.
TEST_F(StationFileOnDisk, AddressesReadBackFromFilesLaidOutOtherwise) {
  using test::Bytes;
  // In the third layout the URL is cut from 1100 to 1024 characters, so the WEB starts 76 bytes
  // later in the file than the kept length suggests. In the last one the count of 4 includes the
  // terminator, which leaves 3 characters, the inner zero among them.
  struct Case {
    const char* what;
    std::string bytes;
    std::string url, web;
  } cases[] = {
      {"web before url",
       Bytes()
           .header(1.91)
           .i32(2)
           .descriptor(60, 1, "WEB")
           .descriptor(60, 1, "URL")
           .text(std::string("w\0b", 3))
           .text("http://u")
           .str(),
       "http://u", std::string("w\0b", 3)},
      {"a name between url and web",
       Bytes()
           .header(1.91)
           .i32(3)
           .descriptor(60, 1, "URL")
           .descriptor(40, 1, "RADYOADI")
           .descriptor(60, 1, "WEB")
           .text("http://u")
           .text("ad")
           .text("www")
           .str(),
       "http://u", "www"},
      {"url cut to the widest kept",
       Bytes()
           .header(1.91)
           .i32(2)
           .descriptor(1100, 1, "URL")
           .descriptor(60, 1, "WEB")
           .text(std::string(1100, 'u'))
           .text("www")
           .str(),
       std::string(kAddressWidth, 'u'), "www"},
      {"the oldest form, terminators counted",
       Bytes()
           .header(1.5)
           .i32(2)
           .descriptor(61, 1, "URL")
           .descriptor(61, 1, "WEB")
           .i32(4)
           .raw(std::string("u\0l\0", 4))
           .i32(3)
           .raw(std::string("w\0\0", 3))
           .str(),
       std::string("u\0l", 3), "w"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileAtomically(path("other.lst"), c.bytes);
    auto table = MakeCatalogueTable();
    LoadStationFile(*table, path("other.lst"));
    // Stops this test if the row count is wrong, because the address reads below need row 0 to
    // exist.
    ASSERT_EQ(table->rows().size(), 1);
    EXPECT_EQ(table->rows().address(0, StationField::kUrl), c.url);
    EXPECT_EQ(table->rows().address(0, StationField::kWeb), c.web);
  }
}

// Our own savers and the catalogue update rename a new file over the old one: the loaded rows
// keep reading the file they were loaded from.
TEST_F(StationFileOnDisk, AFileReplacedAfterTheLoadStillGivesTheLoadedAddresses) {
  const std::string loaded = FileOf({{"a", "http://first.example", "first.example"}});
  WriteFileAtomically(path("replaced.fvr"), loaded);
  auto table = MakeFavouritesTable();
  LoadStationFile(*table, path("replaced.fvr"));
  // The new file has a longer URL and a shorter WEB. Reading the path again at the old places
  // would therefore give visibly different bytes, not the same ones by luck.
  WriteFileAtomically(path("replaced.fvr"), FileOf({{"b", "http://second.example/x", "s"}}));
  EXPECT_EQ(table->rows().address(0, StationField::kUrl), "http://first.example");
  EXPECT_EQ(table->rows().address(0, StationField::kWeb), "first.example");
  // A save after the replacement also writes what was loaded, not what is now at the path.
  EXPECT_EQ(BuildStationFile(table->rows()), loaded);
}

// Another program shortening or rewriting the loaded file in place: the addresses read as
// missing, never as other bytes, the other fields are as loaded, and a save fails before it
// replaces anything, so no address is lost.
TEST_F(StationFileOnDisk, AFileChangedInPlaceAfterTheLoadGivesMissingAddressesNotOtherBytes) {
  const std::string bytes = FileOf({{"radyo", "http://radyo.example/canli", "radyo.example"}});
  // Overwrites the file with the same number of bytes, so its size gives nothing away. The
  // modification time is what differs.
  auto rewrite = [&](const std::string& file) {
    auto changed = std::filesystem::last_write_time(file);
    // Opening for both input and output keeps the existing file and its length. Output alone would
    // empty it first, which is the case tested above it in the list.
    std::fstream(file, std::ios::in | std::ios::out | std::ios::binary)
        .write(std::string(bytes.size(), 'x').data(), static_cast<std::streamsize>(bytes.size()));
    // A change within the clock's tick would keep the time; another program's comes later.
    std::filesystem::last_write_time(file, changed + std::chrono::seconds(2));
  };
  // The header and ten descriptors take 15 + 160 = 175 bytes. The missing ID adds 5, the name 10,
  // and the URL's flag and count 5, so its text starts at 195. A length of 200 leaves only the
  // first five of its 26 characters.
  struct Case {
    const char* what;
    std::function<void(const std::string&)> change;
  } cases[] = {
      {"shortened inside the url",
       [](const std::string& file) { std::filesystem::resize_file(file, 200); }},
      {"emptied", [](const std::string& file) { std::filesystem::resize_file(file, 0); }},
      {"rewritten in place", rewrite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileAtomically(path("changed.fvr"), bytes);
    // Gives the failing save something to destroy: the old contents have to be there unchanged
    // afterwards.
    WriteFileAtomically(path("saved.fvr"), "old");
    auto table = MakeFavouritesTable();
    LoadStationFile(*table, path("changed.fvr"));
    // The change must come after the load, as it is the file already in use by the rows that is
    // altered.
    c.change(path("changed.fvr"));
    // The result is nullopt and not the empty string that a missing address gives, so a caller can
    // tell that the address was lost. Even the part of a shortened URL that is still in the file
    // isn't returned.
    EXPECT_EQ(table->rows().address(0, StationField::kUrl), std::nullopt);
    EXPECT_EQ(table->rows().address(0, StationField::kWeb), std::nullopt);
    // At the table's level the lost address looks like a missing value, while the name is still
    // there because it doesn't depend on the file.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(table->value("URL")));
    EXPECT_EQ(table->text("RADYOADI"), "radyo");
    EXPECT_FALSE(table->rows().record(0).has(StationField::kUrl));
    // Writing the rows as they now read would turn the lost addresses into missing ones for good,
    // so the save throws before it touches the target.
    EXPECT_THROW(SaveStationFile(*table, path("saved.fvr")), FileError);
    EXPECT_EQ(ReadWholeFile(path("saved.fvr")), "old");
  }
}

}  // namespace
}  // namespace mv
