/*
 * Checks the way of favourites out to playlist files and back in. The readers turn M3U, PLS and
 * ASX text into entries, ReadStationList gives stations for an import, ImportIntoFavourites adds
 * the new ones to the table and saves it, and ExportFavourites writes the table as a list.
 * Addresses are scrambled inside the table, so a test must read them with the same keys it
 * imported with. The last test does the same through the command-line tool.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "base/file_io.h"
#include "catalogue/station_file.h"
#include "lang/cp1254.h"
#include "playback/favourites_exchange.h"
#include "playback/playlist.h"
#include "unit/temp_folder.h"
#include "unit/tool_run.h"

namespace mv {
namespace {

using testing::TempFolder;

TEST(PlaylistEntries, EveryEntryOfEachFormatInOrder) {
  using E = std::vector<PlaylistEntry>;
  // A title belongs to the next address only, so the second entry has none. It is all the text
  // after the first comma, trimmed, with later commas kept.
  EXPECT_EQ(
      ReadM3uEntries("#EXTM3U\r\n#EXTINF:-1,Radyo Bir\r\nhttp://a/1\r\n\r\n# note\n"
                     "http://b/2\n#EXTINF:123, Şarkı FM , extra\nhttps://c/3"),
      (E{{"Radyo Bir", "http://a/1"}, {"", "http://b/2"}, {"Şarkı FM , extra", "https://c/3"}}));
  // Entries are ordered by their number, not by their place in the file, and keys match in any
  // letter case. A title without a file, a key without a number and the stated count of 3 add no
  // entry.
  EXPECT_EQ(ReadPlsEntries("[playlist]\nnumberofentries=3\nTitle2=Second\nfile2=http://b/\n"
                           "File1 = http://a/ \nTitle1=First\nTitle3=No file\nFileX=http://x/\n"),
            (E{{"First", "http://a/"}, {"Second", "http://b/"}}));
  // Tags and attributes match in any letter case and with either kind of quote. The list's own
  // title is not given to an entry, and an entry without a ref is dropped. Entities are decoded
  // once, so a doubly escaped ampersand keeps one level.
  EXPECT_EQ(
      ReadAsxEntries("<ASX version=\"3.0\"><Title>List</Title>\n"
                     "<Entry><Title>A &amp; B</Title><Ref HREF='mms://a/x?y=1&amp;z=2'/></Entry>\n"
                     "<entry><title>No ref</title></entry>\n"
                     "<entry><ref href=\"http://b/?c=&#x33;&amp;amp;\" /><title>&lt;B&#62; &#351;"
                     "</title></entry></asx>"),
      (E{{"A & B", "mms://a/x?y=1&z=2"}, {"<B> ş", "http://b/?c=3&amp;"}}));
  // Without any entry element, a ref directly in the list counts as one entry under the list's
  // title.
  EXPECT_EQ(ReadAsxEntries("<asx><title>Only</title><ref href=\"http://o/\"/></asx>"),
            (E{{"Only", "http://o/"}}));
  EXPECT_EQ(ReadM3uEntries(""), E{});
}

// Gives each test an open, empty favourites table and a path in a new folder, where no file exists
// until something is saved.
class FavouritesExchange : public ::testing::Test {
 protected:
  void SetUp() override {
    m_path = m_folder.path() + "/melodivanta.fvr";
    m_favourites->open();
  }
  // Name and address of each row in table order, as UTF-8. The address is unscrambled first and
  // converted from code page 1254 afterwards, since the scrambled bytes are not yet its text.
  std::vector<std::pair<std::string, std::string>> Stations(const StationTable& table) {
    std::vector<std::pair<std::string, std::string>> out;
    for (int row = 0; row < table.rows().size(); ++row) {
      out.emplace_back(
          Cp1254ToUtf8(table.rows().text(row, StationField::kRadyoAdi)),
          Cp1254ToUtf8(UnscrambleText(table.rows().address(row, StationField::kUrl).value(), m_keys)));
    }
    return out;
  }

  TempFolder m_folder;
  std::string m_path;
  ScrambleKeys m_keys;
  std::unique_ptr<StationTable> m_favourites = MakeFavouritesTable();
};

TEST_F(FavouritesExchange, ExportedListsComeBackAsTheSameFavouritesAndOnlyOnce) {
  // The line break in the second name would cut its #EXTINF line in two, so both exports must show
  // it as a blank.
  std::vector<ImportedStation> mine = {{"Radyo Bir", "http://a.example/live", "", "", "", ""},
                                       {"Kırmızı\nFM", "https://b.example/s.mp3", "", "", "", ""}};
  ASSERT_EQ(ImportIntoFavourites(*m_favourites, mine, m_keys, m_path).added, 2);
  EXPECT_EQ(ExportFavourites(*m_favourites, m_keys, StationListFormat::M3u),
            "#EXTM3U\n#EXTINF:-1,Radyo Bir\nhttp://a.example/live\n"
            "#EXTINF:-1,Kırmızı FM\nhttps://b.example/s.mp3\n");
  EXPECT_EQ(ExportFavourites(*m_favourites, m_keys, StationListFormat::Pls),
            "[playlist]\nFile1=http://a.example/live\nTitle1=Radyo Bir\nLength1=-1\n"
            "File2=https://b.example/s.mp3\nTitle2=Kırmızı FM\nLength2=-1\n"
            "NumberOfEntries=2\nVersion=2\n");
  for (StationListFormat format : {StationListFormat::M3u, StationListFormat::Pls}) {
    std::string text = ExportFavourites(*m_favourites, m_keys, format);
    auto fresh = MakeFavouritesTable();
    fresh->open();
    auto read = ReadStationList(format, text);
    ASSERT_TRUE(read);
    // Saved under another path, so that the file of the fixture's favourites can be compared
    // before and after the second import.
    EXPECT_EQ(ImportIntoFavourites(*fresh, *read, m_keys, m_folder.path() + "/other.fvr").added, 2);
    EXPECT_EQ(Stations(*fresh), (std::vector<std::pair<std::string, std::string>>{
                                    {"Radyo Bir", "http://a.example/live"},
                                    {"Kırmızı FM", "https://b.example/s.mp3"}}));
    // Read again into the favourites that hold them: nothing is added, the file is not written.
    std::string before = ReadWholeFile(m_path);
    ImportCounts again = ImportIntoFavourites(*m_favourites, *read, m_keys, m_path);
    EXPECT_EQ(again.added, 0);
    // The second name comes back with a blank for its line break, yet its station still counts as
    // already there.
    EXPECT_EQ(again.alreadyThere, 2);
    EXPECT_EQ(ReadWholeFile(m_path), before);
  }
}

// A favourite kept with a line break in its address (before such addresses were refused) would
// add an entry to the exported list; it is left out, and a list cannot bring one in.
TEST_F(FavouritesExchange, AnAddressWithALineBreakNeverReachesAList) {
  // Put straight into the table, because an import would refuse this address.
  m_favourites->append();
  m_favourites->setTextUtf8("RADYOADI", "Eski\x01");
  // Written out as it is, the address would end its line early and bring a second entry with a
  // local file as its address.
  m_favourites->setText("URL", ScrambleText("http://a.example/\n#EXTINF:-1,Sahte\nfile:///x", m_keys));
  m_favourites->post();
  m_favourites->append();
  m_favourites->setTextUtf8("RADYOADI", "İyi\tRadyo");
  m_favourites->setText("URL", ScrambleText("http://b.example/", m_keys));
  m_favourites->post();
  // The whole first favourite is missing, not only its address, and the tab in the other name has
  // become a blank.
  EXPECT_EQ(ExportFavourites(*m_favourites, m_keys, StationListFormat::M3u),
            "#EXTM3U\n#EXTINF:-1,İyi Radyo\nhttp://b.example/\n");
  std::vector<ImportedStation> broken = {{"X", "http://c.example/\r\nhttp://d/", "", "", "", ""},
                                         {"Y", "http://c.example/\x7f", "", "", "", ""}};
  // Any control character spoils an address here, not just a line break: the second one holds only
  // a DEL.
  EXPECT_EQ(ImportIntoFavourites(*m_favourites, broken, m_keys, m_path).unusable, 2);
}

TEST_F(FavouritesExchange, TheDirectoryJsonFillsEveryFieldAndUnplayableEntriesAreLeftOut) {
  // The raw string is interrupted to insert 1100 letters, which make that address too long to
  // accept.
  std::string json = R"([
    {"name": "Radyo İki", "url": "http://old.example/", "url_resolved": "http://two.example/mp3",
     "homepage": "https://two.example/", "state": "İzmir", "tags": "pop,rock", "country": "Turkey",
     "votes": 12},
    {"name": "", "url": "http://noname.example/"},
    {"name": "Again", "url_resolved": "http://two.example/mp3"},
    {"name": "Local file", "url": "file:///etc/passwd"},
    {"name": "Too long", "url": "http://example.com/)" + std::string(1100, 'x') + R"("},
    {"name": 5, "url": ["not a text"]},
    "not an object"
  ])";
  auto stations = ReadStationList(StationListFormat::DirectoryJson, json);
  ASSERT_TRUE(stations);
  ImportCounts counts = ImportIntoFavourites(*m_favourites, *stations, m_keys, m_path);
  // Of seven elements, two are added, one repeats an address and three have no usable address. The
  // last, a bare string, is not counted at all. The resolved address is preferred to the plain
  // one, which is why "Again" is a repeat in spite of its different name.
  EXPECT_EQ(counts.added, 2);
  EXPECT_EQ(counts.alreadyThere, 1);
  EXPECT_EQ(counts.unusable, 3);

  auto saved = MakeFavouritesTable();
  // Loaded from disk into a new table, which shows that the import itself saved the file. A
  // station without a name takes its address as the name.
  LoadStationFile(*saved, m_path);
  EXPECT_EQ(Stations(*saved), (std::vector<std::pair<std::string, std::string>>{
                                  {"Radyo İki", "http://two.example/mp3"},
                                  {"http://noname.example/", "http://noname.example/"}}));
  // Moves to the first record, the one that the reads by field name below refer to. WEB is
  // scrambled like the station's address.
  saved->first();
  EXPECT_EQ(Cp1254ToUtf8(UnscrambleText(saved->text("WEB"), m_keys)), "https://two.example/");
  EXPECT_EQ(saved->textUtf8("SEHIR"), "İzmir");
  EXPECT_EQ(saved->textUtf8("YAYINTARZI"), "pop,rock");
  EXPECT_EQ(saved->textUtf8("YAYINALANI"), "Turkey");

  // Valid JSON that is not an array gives no list, just as JSON cut short does; neither is taken
  // for an empty list.
  EXPECT_FALSE(ReadStationList(StationListFormat::DirectoryJson, "{\"name\": \"x\"}"));
  EXPECT_FALSE(ReadStationList(StationListFormat::DirectoryJson, "[{\"name\": "));
}

TEST_F(FavouritesExchange, TheToolImportsAndExports) {
  std::string list = m_folder.Write("list.m3u", "#EXTINF:-1,Bir\nhttp://a/\nhttp://b/\n");
  auto result = testing::RunTool("favourites import " + list + " --file " + m_path);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, list + ": 2 added, 0 already there, 0 unusable\n");
  std::string out = m_folder.path() + "/out.pls";
  // What an export killed before its rename left beside the file goes with the next export.
  const std::string killed = m_folder.Write("out.pls.tmp-K1ll3d", "[playlist]\n");
  // Makes the leftover two minutes old. Nothing is claimed here of a younger one, which could
  // belong to an export still running.
  std::filesystem::last_write_time(
      killed, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(2));
  EXPECT_EQ(testing::RunTool("favourites export " + out + " --file " + m_path).exitCode, 0);
  EXPECT_FALSE(std::filesystem::exists(killed));
  // The list gave the second address no title, so the address stands as its name.
  EXPECT_EQ(ReadWholeFile(out), "[playlist]\nFile1=http://a/\nTitle1=Bir\nLength1=-1\n"
                                "File2=http://b/\nTitle2=http://b/\nLength2=-1\n"
                                "NumberOfEntries=2\nVersion=2\n");
  // The format follows from the extension of the output file, and .txt names none, so the tool
  // fails.
  EXPECT_EQ(testing::RunTool("favourites export " + m_folder.path() + "/out.txt --file " + m_path)
                .exitCode,
            1);
}

}  // namespace
}  // namespace mv
