/*
 * Runs the command-line tool as a separate process and compares its exit status, standard output
 * and standard error with what a caller should see. The fixture gives each test a folder of its
 * own, writes the inputs there, quotes the arguments for the shell and reads both streams back
 * from files. Several tests chain their runs: one builds or imports a station file and the next
 * ones dump, count or search it, so a later check means little if the first run failed. That is
 * why the first status is asserted and the rest are only expected.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/file_io.h"
#include "station_bytes.h"

namespace mv {
namespace {

// status is the exit code from 0 to 255, or -1 when the command did not exit normally.
struct Result {
  int status;
  std::string out;
  std::string err;
};

// Runs melodivanta-tool (MV_TOOL) with the default configuration in a folder of its own.
class ToolStations : public ::testing::Test {
 protected:
  void SetUp() override {
    // The environment variable wins over the built-in path, so the same test program can be
    // pointed at another copy of the tool.
    const char* tool = std::getenv("MV_TOOL");
    m_tool = tool != nullptr ? tool : MV_TOOL_PATH;
    // Process id and test name together keep the folders apart, so tests run in parallel do not
    // overwrite each other's files.
    m_dir = std::filesystem::temp_directory_path() /
            ("mv-tool-stations-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(m_dir);
  }
  void TearDown() override {
    if (!m_dir.empty()) std::filesystem::remove_all(m_dir);
  }

  std::string path(const std::string& name) const { return (m_dir / name).string(); }

  void write(const std::string& name, const std::string& contents) const {
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the tool is started.
    std::ofstream(path(name), std::ios::binary) << contents;
  }

  // Inside single quotes the shell takes every character as it stands. A quote itself has to close
  // the string, add an escaped quote and open it again: it's becomes 'it'\''s'. An empty word
  // becomes '' and so remains an argument.
  static std::string Quote(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
  }

  Result run(const std::vector<std::string>& words) const {
    std::string command = Quote(m_tool) + " --config " + Quote(path("none.ini"));
    for (const std::string& word : words) command += " " + Quote(word);
    // Each run overwrites the same two files, so they are read into the Result before returning.
    // No input may be named "out" or "err".
    command += " >" + Quote(path("out")) + " 2>" + Quote(path("err"));
    int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadWholeFile(path("out")),
            ReadWholeFile(path("err"))};
  }

  std::string m_tool;
  std::filesystem::path m_dir;
};

TEST_F(ToolStations, BuildThenDumpKeepsTheJsonContract) {
  // A key left out and a key given as null mean the same, and both come back as null in the dump.
  // The blank line makes no station, so the count below is 3.
  write("in.jsonl",
        "{\"ID\": 7, \"RADYOADI\": \"abc\"}\n"
        "\n"
        "{\"RADYOADI\": \"Radyo İstanbul\", \"URL\": \"http://a.b\", \"SEHIR\": \"İZMİR\", "
        "\"DINLEMESAYISI\": -3, \"WEB\": null}\n"
        "{\"RADYOADI\": \"Kodek FM\", \"SONKONTROL\": 0, \"LOGO\": \"https://a.b/ş.png\", "
        "\"KODEK\": \"AAC+\", \"BITHIZI\": 64, \"OYSAYISI\": null}\n");
  Result build =
      run({"stations", "build", path("in.jsonl"), "-o", path("out.fvr"), "--favourites"});
  ASSERT_EQ(build.status, 0) << build.err;

  // The end of a row that has none of these six columns. The third row cuts off its last two
  // characters, the brace and the line feed, to go on with more columns.
  const std::string rest =
      "\"SEHIR\":null,\"DINLEMESAYISI\":null,\"YAYINTARZI\":null,"
      "\"YAYINALANI\":null,\"FREKANS\":null,\"RADYOKODU\":null}\n";
  const std::string first = "{\"ID\":7,\"RADYOADI\":\"abc\",\"URL\":null,\"WEB\":null," + rest;
  const std::string second =
      "{\"ID\":null,\"RADYOADI\":\"Radyo İstanbul\",\"URL\":\"%s\",\"WEB\":null,"
      "\"SEHIR\":\"İZMİR\",\"DINLEMESAYISI\":-3,\"YAYINTARZI\":null,\"YAYINALANI\":null,"
      "\"FREKANS\":null,\"RADYOKODU\":null}\n";
  // The same row is expected twice, with its address scrambled and in plain text, so only the
  // address is filled in.
  auto withUrl = [&](const std::string& url) {
    std::string line = second;
    return line.replace(line.find("%s"), 2, url);
  };
  // The directory's columns follow the ten where a row holds them; the logo is never scrambled.
  const std::string third =
      "{\"ID\":null,\"RADYOADI\":\"Kodek FM\",\"URL\":null,\"WEB\":null," +
      rest.substr(0, rest.size() - 2) +
      ",\"LOGO\":\"https://a.b/ş.png\",\"KODEK\":\"AAC+\",\"BITHIZI\":64,\"SONKONTROL\":0}\n";
  EXPECT_EQ(run({"stations", "dump", path("out.fvr"), "--favourites"}).out,
            first + withUrl("32bec1643d1c1a835532") + third);
  EXPECT_EQ(run({"stations", "dump", path("out.fvr"), "--plain"}).out,
            first + withUrl("http://a.b") + third);
  EXPECT_EQ(run({"stations", "count", path("out.fvr")}).out, "3\n");
  EXPECT_EQ(run({"stations", "search", path("out.fvr"), "İ"}).out, "Radyo İstanbul\n");
  // The command must give the same digits as the dump above, which ties it to the scrambling used
  // in station files. The ten characters of the address become twenty hex digits.
  EXPECT_EQ(run({"scramble", "http://a.b"}).out, "32bec1643d1c1a835532\n");
  EXPECT_EQ(run({"unscramble", "32bec1643d1c1a835532"}).out, "http://a.b\n");
}

TEST_F(ToolStations, BadInputNamesItsLineAndWritesNoFile) {
  struct Case {
    const char* input;
    const char* message;
  } cases[] = {
      {"{\"ID\": 1}\n{not json\n", ":2: "},
      {"{\"ID\": 1}\n\n{\"ID\": \"1\"}\n", ":3: ID must be a 32-bit integer or null"},
      {"{\"ID\": 4294967296}\n", ":1: ID must be a 32-bit integer or null"},
      {"{\"SEHIR\": 5}\n", ":1: SEHIR must be a string or null"},
      {"{\"COLOUR\": \"red\"}\n", ":1: unknown key \"COLOUR\""},
      {"[1, 2]\n", ":1: not a JSON object"},
  };
  for (const Case& c : cases) {
    write("bad.jsonl", c.input);
    Result r = run({"stations", "build", path("bad.jsonl"), "-o", path("bad.lst")});
    EXPECT_EQ(r.status, 1) << c.input;
    // The message follows the path directly, so one search checks the file, the line and the
    // reason together.
    EXPECT_NE(r.err.find(path("bad.jsonl") + c.message), std::string::npos) << r.err;
    // The first three cases put a valid first line or an object before the check; whatever was
    // read by then, no output file may be left behind.
    EXPECT_FALSE(FileExists(path("bad.lst"))) << c.input;
  }
}

TEST_F(ToolStations, TextsStoredCutAreNamed) {
  // Built as the format allows, with a line on standard error for each cut text: a name over
  // its 40 characters and an address over 1024; one over the format's 60 is kept whole.
  write("long.jsonl", "{\"RADYOADI\": \"" + std::string(41, 'n') + "\"}\n{\"URL\": \"http://" +
                          std::string(1018, 'a') + "\"}\n{\"URL\": \"http://" +
                          std::string(54, 'a') + "\"}\n");
  // The second address has 7 + 1018 = 1025 characters, one over 1024, and is cut; the third has 7
  // + 54 = 61 and is not mentioned. A cut is reported but is no failure: the status is 0 and all
  // three stations are stored.
  Result r = run({"stations", "build", path("long.jsonl"), "-o", path("long.fvr"), "--favourites"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, path("long.jsonl") + ":1: RADYOADI is stored cut\n" + path("long.jsonl") +
                       ":2: URL is stored cut\n");
  EXPECT_EQ(run({"stations", "count", path("long.fvr")}).out, "3\n");
}

TEST_F(ToolStations, ImportConvertsADirectoryDumpOfOneCountry) {
  // One entry is kept, one has no address and one belongs to another country. The last is not
  // counted among those left out.
  write("dump.json",
        R"([{"stationuuid": "96062a7b-0601-11e8-ae97-52543be04c81", "name": "Radyo Ağrı",
             "url": "http://a.example/", "countrycode": "TR", "country": "Turkey",
             "state": "Ağrı", "tags": "türkü", "clickcount": 12},
            {"name": "Adressiz", "url": "", "countrycode": "TR"},
            {"name": "Berlin", "url": "http://b.example/", "countrycode": "DE"}])");
  Result r =
      run({"stations", "import", path("dump.json"), "-o", path("tr.lst"), "--country", "TR"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "1 stations; left out 1 without an address, 0 whose address is no stream address, "
            "0 whose address the catalogue cannot keep whole, 0 listed twice\n");
  // The code is "rb." and the sixteen bytes of the station's UUID in URL-safe base64 without
  // padding, 22 characters: the bytes 96 06 2a become lgYq.
  EXPECT_EQ(run({"stations", "dump", "--plain", path("tr.lst")}).out,
            "{\"ID\":1,\"RADYOADI\":\"Radyo Ağrı\",\"URL\":\"http://a.example/\",\"WEB\":null,"
            "\"SEHIR\":\"Ağrı\",\"DINLEMESAYISI\":12,\"YAYINTARZI\":\"türkü\","
            "\"YAYINALANI\":\"Turkey\",\"FREKANS\":null,"
            "\"RADYOKODU\":\"rb.lgYqewYBEeiul1JUO-BMgQ\"}\n");
  // Without a country the German station is kept too; the one without an address still drops out,
  // which leaves two.
  EXPECT_EQ(run({"stations", "import", path("dump.json"), "-o", path("all.lst")}).status, 0);
  EXPECT_EQ(run({"stations", "count", path("all.lst")}).out, "2\n");

  // No station to keep, or no dump at all: an error, and no file.
  for (const char* country : {"FR", ""}) {
    // The empty text marks the second turn, which replaces the dump with something that is not
    // JSON and asks for TR again. FR has to come first, while the dump is still good.
    if (*country == '\0') write("dump.json", "<html>");
    Result none = run({"stations", "import", path("dump.json"), "-o", path("none.lst"), "--country",
                       *country ? country : "TR"});
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find(path("dump.json") + ": "), std::string::npos) << none.err;
    EXPECT_FALSE(FileExists(path("none.lst")));
  }
}

// A realistic dump passes 1 MiB at about 1,900 stations: both imports read it as the update
// would have.
TEST_F(ToolStations, ADirectoryDumpOverAMegabyteImports) {
  std::string dump = "[";
  constexpr int kStations = 2500;
  for (int i = 0; i < kStations; ++i) {
    char uuid[40];
    // Every station gets a UUID of its own, so none can pass for a repeat of another. The text has
    // 36 characters and fits the buffer with its closing zero.
    std::snprintf(uuid, sizeof uuid, "96062a7b-0601-11e8-ae97-%012d", i);
    dump += std::string(i ? "," : "") + "{\"stationuuid\": \"" + uuid + "\", \"name\": \"Radyo " +
            std::to_string(i) + "\", \"url\": \"http://radio.example/" + std::to_string(i) +
            "\", \"countrycode\": \"TR\", \"homepage\": \"https://radio.example/\", " +
            "\"tags\": \"pop,rock,türkçe\", \"country\": \"Turkey\", \"favicon\": \"" +
            std::string(300, 'f') + "\"}";
  }
  write("dump.json", dump + "]");
  // The favicons alone come to 750,000 bytes and the other fields must carry the dump past
  // 1,048,576. If the entries were shortened, this stops the test before it passes on a small
  // file.
  ASSERT_GT(dump.size(), std::size_t{1} << 20);
  Result r = run({"stations", "import", path("dump.json"), "-o", path("tr.lst")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(run({"stations", "count", path("tr.lst")}).out, std::to_string(kStations) + "\n");
  r = run({"favourites", "import", path("dump.json"), "--file", path("fav.fvr")});
  ASSERT_EQ(r.status, 0) << r.err;
  int added = 0, there = 0, unusable = 0;
  // The line starts with the dump's path, so reading begins right after it. A result of 3 means
  // that all three numbers were found.
  ASSERT_EQ(std::sscanf(r.out.c_str() + path("dump.json").size(),
                        ": %d added, %d already there, %d unusable", &added, &there, &unusable),
            3)
      << r.out;
  // A few scrambled addresses end in a byte the favourites' narrower field cannot keep.
  EXPECT_EQ(added + unusable, kStations);
  // How many addresses fit depends on how they scramble, so only a floor is set: 2500 * 9 / 10 =
  // 2250.
  EXPECT_GT(added, kStations * 9 / 10);
}

TEST_F(ToolStations, DamagedFileReportsTheDataError) {
  test::Bytes bytes;
  bytes.header(1.91).i32(1).i32(4).i16(3).i16(300).raw(std::string(300, 'N'));
  write("bad.lst", bytes.str());
  Result r = run({"stations", "dump", path("bad.lst")});
  EXPECT_EQ(r.status, 1);
  // Nothing may reach standard output before the error, or a script could take a damaged file for
  // a short list.
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "The data is incorrect\n");
}

}  // namespace
}  // namespace mv
