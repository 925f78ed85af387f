/*
 * Checks the three playlist readers on text, then the choice between them by file name, then the
 * command line tool that prints their result. The readers write into a name and an address the
 * caller passes in, so the tests mostly start these at old values and see whether they are
 * replaced, emptied or left alone. Turkish letters, in a single-byte code page, UTF-8 or UTF-16,
 * must come out as UTF-8.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "../temp_folder.h"
#include "../tool_run.h"
#include "playback/playlist.h"

namespace mv {
namespace {

using testing::TempFolder;

struct Case {
  // A view rather than a C string, so that a case can carry bytes beyond a zero byte.
  std::string_view bytes;
  std::string name;     // expected
  std::string address;  // expected
};

// The caller's values before each reader runs, to show what a reader leaves unchanged.
constexpr const char* kOldName = "old";
constexpr const char* kOldAddress = "http://old/";

TEST(Pls, Lines) {
  const Case cases[] = {
      {"[playlist]\r\nfile1=http://a/\r\nTITLE1=Radyo X\r\nNumberOfEntries=1\r\n", "Radyo X",
       "http://a/"},
      {"[playlist]\nTitle1=Only a title\n", "Only a title", ""},
      {"File1 =http://a/\nTitle1=T\n", "T", ""},  // the name part is everything before "="
      {"File10=http://ten/\nFile1=http://a/=b\nFile1=http://second/\n", "", "http://a/=b"},
      {"Title1=Radyo \xDE"
       "en\rFile1=http://a/",
       "Radyo Şen", "http://a/"},
      {std::string_view("Title1=A\0\nFile1=http://b/", 24), "A", ""},  // a zero byte ends the text
      {"\xEF\xBB\xBF"
       "File1=http://a/\n",
       "", "http://a/"},
  };
  for (const Case& c : cases) {
    std::string name = kOldName, address = kOldAddress;
    ReadPlsText(c.bytes, name, address);
    EXPECT_EQ(name, c.name) << c.bytes;
    EXPECT_EQ(address, c.address) << c.bytes;
  }
}

TEST(M3u, Lines) {
  // Unlike the PLS reader, this one leaves the old values when it finds nothing. A title counts
  // only after a length of -1, so the entry with 215 keeps the old name. Later entries replace
  // earlier ones, https and rtmp lines give no address, and an address line is kept whole with its
  // leading blanks.
  const Case cases[] = {
      {"#EXTM3U\n#EXTINF:-1,Radyo X\nhttp://a/\n", "Radyo X", "http://a/"},
      {"#EXTINF:215,Song\nhttp://a/\n", kOldName, "http://a/"},
      {"#extinf:-1,small\nHTTP://A/\nhttp://last/\n", "small", "http://last/"},
      {"#EXTINF:-1,Radyo Şen\r\n  http://a/ x\r\n", "Radyo Şen", "  http://a/ x"},
      {"#EXTINF:-1,First\n#EXTINF:-1,Second\n", "Second", kOldAddress},
      {"https://secure/\nrtmp://x/\n", kOldName, kOldAddress},
      {"", kOldName, kOldAddress},
  };
  for (const Case& c : cases) {
    std::string name = kOldName, address = kOldAddress;
    ReadM3uText(c.bytes, name, address);
    EXPECT_EQ(name, c.name) << c.bytes;
    EXPECT_EQ(address, c.address) << c.bytes;
  }
}

TEST(Asx, FromEmptyValues) {
  // Each title tag turns into a blank, hence " A " for a plain title; without a closing tag the
  // text is lost and two blanks remain. Where the address comes before the titles, the first title
  // completes the pair and B is not taken. Within one line the later title still counts, as in " B
  // ".
  const Case cases[] = {
      {"<asx version=\"3.0\">\n<title>Radyo X</title>\n<entry>\n<ref HREF = \"http://Host/Live\" "
       "/>\n"
       "</entry>\n</asx>\n",
       " Radyo X ", "http://Host/Live"},
      {"<title>A</title>\n\t\t<ref href=\"http://tab/\"/>\n", " A ", "http://tab/"},
      {"<TITLE>No close\n<ref href=\"http://a/\"/>\n", "  ", "http://a/"},
      // Reading stops at the first line that gives an address once a title is known.
      {"<title>A</title>\n<ref href=\"http://1/\"/>\n<title>B</title>\n<ref href=\"http://2/\"/>\n",
       " A ", "http://1/"},
      {"<title>A</title>\n<entry><title>B</title><ref href=\"http://1/\"/>\n<title>C</title>\n",
       " B ", "http://1/"},
      {"<ref href=\"http://1/\"/>\n<title>A</title>\n<title>B</title>\n", " A ", "http://1/"},
      // A quote not followed by "/>" gives no address; a later line may.
      {"<ref href=\"http://1/\">\n<ref href=\"http://2/\"/>\n", "", "http://2/"},
      {"<ref href='http://1/'/>\n<ref href\n", "", ""},
      {"<ref href=\"http://a/b c\"/>\n", "", "http://a/bc"},  // blanks never count
      {"<title>Radyo \xDE"
       "en</title>",
       " Radyo Şen ", ""},
      // XML's character references are decoded in the title and the address.
      {"<title>R&amp;B &lt;7&gt; &#x15E;en</title>\n<ref href=\"http://a/x?b=1&amp;c=&#50;\"/>\n",
       " R&B <7> Şen ", "http://a/x?b=1&c=2"},
  };
  for (const Case& c : cases) {
    // Both start empty here; how old values fare with this reader is seen in the command line test
    // below.
    std::string name, address;
    ReadAsxText(c.bytes, name, address);
    EXPECT_EQ(name, c.name) << c.bytes;
    EXPECT_EQ(address, c.address) << c.bytes;
  }
}

TEST(CommandLinePlaylist, ReadersChosenByTheLowerCasedArgument) {
  TempFolder dir;
  dir.Write("Radyo.M3U", "#EXTINF:-1,M3U Radyo\nhttp://m3u/\n");
  dir.Write("both.pls.m3u", "Title1=P\nFile1=http://pls/\n#EXTINF:-1,M\n");
  dir.Write("list.asx", "<title>A</title>\n<ref href=\"http://asx/\"/>\n");
  dir.Write("untitled.asx", "<ref href=\"http://asx/\"/>\n");
  dir.Write("empty.asx", "<asx></asx>\n");
  dir.Write("station.pls.txt", "File1=http://pls/\n");
  dir.Write("notes.txt", "File1=http://no/\n");
  // A folder has a matching name but cannot be read as a file, so the caller's values must
  // survive.
  std::filesystem::create_directory(dir.path() + "/folder.pls");
  struct {
    const char* argument;
    std::string name;
    std::string address;
  } cases[] = {
      {"Radyo.M3U", "M3U Radyo", "http://m3u/"},
      {"both.pls.m3u", "M", "File1=http://pls/"},  // the second reader overwrites what it finds
      {"list.asx", " A ", "http://asx/"},          // the stored station does not stop the search
      {"untitled.asx", "", "http://asx/"},
      {"empty.asx", "", ""},
      {"station.pls.txt", "", "http://pls/"},
      {"notes.txt", kOldName, kOldAddress},
      {"missing.pls", kOldName, kOldAddress},
      {"missing.asx", kOldName, kOldAddress},
      {"folder.pls", kOldName, kOldAddress},
  };
  for (const auto& c : cases) {
    std::string name = kOldName, address = kOldAddress;
    // Lower case serves only to pick the reader: the file is opened under the spelling given, or
    // Radyo.M3U would not be found where file names are case-sensitive. A match anywhere in the
    // name is enough, as station.pls.txt shows.
    ReadCommandLinePlaylist(dir.path() + "/" + c.argument, name, address);
    EXPECT_EQ(name, c.name) << c.argument;
    EXPECT_EQ(address, c.address) << c.argument;
  }
}

TEST(PlaylistTool, PrintsNameAndUrl) {
  TempFolder dir;
  std::string file = dir.Write("radyo.pls", "[playlist]\nFile1=http://a/\nTitle1=Radyo Şen\n");
  // X and Y are the values the tool starts from; both are replaced by what the file holds.
  testing::ToolResult result = testing::RunTool("playlist " + file + " --name X --url Y");
  ASSERT_EQ(result.exitCode, 0);
  EXPECT_EQ(nlohmann::ordered_json::parse(result.out),
            nlohmann::ordered_json({{"name", "Radyo Şen"}, {"url", "http://a/"}}));

  // The same playlist saved as UTF-16 by a Windows program.
  std::string utf16 = "\xFF\xFE";
  for (char16_t unit : std::u16string(u"[playlist]\r\nFile1=http://a/\r\nTitle1=Radyo Şen\r\n")) {
    // Little-endian, as the mark FF FE announces: the low byte goes first, so Ş (U+015E) becomes
    // 5E 01.
    utf16 += static_cast<char>(unit & 0xFF);
    utf16 += static_cast<char>(unit >> 8);
  }
  for (const char* name : {"utf16.pls", "utf16.m3u", "utf16.asx"}) {
    std::string text = std::string(name).ends_with(".pls") ? utf16 : "";
    if (text.empty()) {
      const std::u16string body = std::string(name).ends_with(".m3u")
                                      ? u"#EXTM3U\r\n#EXTINF:-1,Radyo Şen\r\nhttp://a/\r\n"
                                      : u"<asx><title>Radyo Şen</title>\r\n<ref href=\"http://a/\"/></asx>";
      // The M3U and ASX files are big-endian instead, with the mark FE FF and the high byte first,
      // so that both byte orders are covered.
      text = "\xFE\xFF";
      for (char16_t unit : body) {
        text += static_cast<char>(unit >> 8);
        text += static_cast<char>(unit & 0xFF);
      }
    }
    result = testing::RunTool("playlist " + dir.Write(name, text));
    ASSERT_EQ(result.exitCode, 0) << name;
    auto read = nlohmann::ordered_json::parse(result.out);
    // Searched for rather than compared, because the ASX reader puts blanks around the title.
    EXPECT_NE(read["name"].get<std::string>().find("Radyo Şen"), std::string::npos) << name;
    EXPECT_EQ(read["url"], "http://a/") << name;
  }

  // A missing file is not an error for the tool: the given name comes back, and the url that was
  // not given is printed as empty.
  result = testing::RunTool("playlist " + dir.path() + "/missing.m3u --name X");
  ASSERT_EQ(result.exitCode, 0);
  auto json = nlohmann::ordered_json::parse(result.out);
  // ordered_json keeps the keys in the order they were printed, so begin() is the first one in the
  // output.
  EXPECT_EQ(json.begin().key(), "name");
  EXPECT_EQ(json, nlohmann::ordered_json({{"name", "X"}, {"url", ""}}));
}

}  // namespace
}  // namespace mv
