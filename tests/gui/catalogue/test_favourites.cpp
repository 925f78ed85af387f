/*
 * Drives the favourites through the window's own links, boxes and keys, then checks what ended up
 * on disk. A test fills the catalogue table, builds the pages with MakePages, and adds, types or
 * removes stations by clicks. Stored reads the favourites file back through the command line tool,
 * so its expectations cover the saved bytes and not just the table in memory. The favourites table
 * and its file live as long as one test, so later steps in a test build on the rows left by
 * earlier ones.
 */
#include <filesystem>

#include "base/file_io.h"
#include "catalogue/favourites.h"
#include "pages_fixture.h"

namespace mv::testing {
namespace {

using nlohmann::json;

// An address of `length` characters.
std::string AddressOfLength(std::size_t length) {
  return "http://" + std::string(length - 7, 'a');
}

// An address of at most 60 characters whose scrambled form holds a zero byte, which the lists
// once took for the end of the address.
std::string AddressScramblingToAZeroByte() {
  // Which address yields a zero byte depends on the scramble keys, so it is searched for instead
  // of written down. Finding none throws, which fails the test rather than letting it pass without
  // the case.
  for (char fill = 'a'; fill <= 'z'; ++fill) {
    for (std::size_t length = 8; length <= 60; ++length) {
      std::string address = "http://" + std::string(length - 7, fill);
      if (ScrambleText(address, ScrambleKeys{}).find('\0') != std::string::npos) return address;
    }
  }
  throw std::runtime_error("no address with a zero byte");
}

class FavouritesTest : public PagesTest {
 protected:
  // The link acts on the catalogue's current row, so the position is set before the click.
  void Add(int catalogueRow) {
    catalogue->setCurrentPosition(catalogueRow);
    Click(pages->lFavorilerimeEkle());
  }
  // A failed dump also gives an empty list, so an empty result does not tell a missing file from
  // an empty one; tests that care ask FileExists as well.
  std::vector<json> Stored() const { return DumpFavourites(favouritesFile); }
  static std::vector<std::string> NamesOf(const std::vector<json>& rows) {
    std::vector<std::string> names;
    for (const json& row : rows) names.push_back(row["RADYOADI"]);
    return names;
  }
  // A refused save leaves the box open, so the link that opens it is clicked only when the box is
  // hidden. isHidden is asked because isVisible is also false when the box merely sits on a page
  // not shown.
  void TypeStation(const std::string& name, const std::string& address) {
    if (grpRadyoEkle->isHidden()) Click(pages->lRadyoEkle());
    Retype(txtYeniRadyoAdi, QString::fromStdString(name));
    Retype(txtYeniYayinUrl, QString::fromStdString(address));
    Click(pages->btnYeniRadyoKaydet());
  }
  void Remove() { Click(pages->lFavorilerimdenCikar()); }
};

TEST_F(FavouritesTest, AddingFromTheCatalogueUpdatesTheSameStationInPlace) {
  LoadCatalogue({{"Kral FM", "İstanbul", "Pop", "kral", "http://kral/", 11, 3},
                 {"Best FM", "Ankara", "Rock", "best", "http://best/", 12, 4},
                 {"Kral Yeni", "İzmir", "Pop", "kral", "http://kral2/", 13, 5}});
  MakePages();
  Add(0);
  EXPECT_EQ(PageControl->currentIndex(), 1);
  // Saved at once, with no wait of the window's thread.
  EXPECT_EQ(NamesOf(Stored()), std::vector<std::string>{"Kral FM"});
  Add(1);
  Add(0);
  std::vector<json> rows = Stored();
  EXPECT_EQ(NamesOf(rows), (std::vector<std::string>{"Kral FM", "Best FM"}));
  EXPECT_EQ(favourites->currentPosition(), 0);
  // Two catalogue rows with one code share one favourite: the second overwrites it.
  Add(2);
  rows = Stored();
  EXPECT_EQ(NamesOf(rows), (std::vector<std::string>{"Kral Yeni", "Best FM"}));
  // The catalogue row has no WEB, YAYINALANI or FREKANS; the copy stores these as empty texts, not
  // as null.
  EXPECT_EQ(rows[0], json::parse(R"({"ID":13,"RADYOADI":"Kral Yeni","URL":"http://kral2/",)"
                                 R"("WEB":"","SEHIR":"İzmir","DINLEMESAYISI":5,)"
                                 R"("YAYINTARZI":"Pop","YAYINALANI":"","FREKANS":"",)"
                                 R"("RADYOKODU":"kral"})"));
  EXPECT_EQ(CurrentViewRow(*GridFavorilerim), 0);
  EXPECT_TRUE(errors.empty());
}

TEST_F(FavouritesTest, RowsWithoutACodeAreMatchedByTheirAddress) {
  LoadCatalogue({{"Kodsuz", {}, {}, std::nullopt, "http://a/"},
                 {"Boş kod", {}, {}, "", "http://b/"},
                 {"Kodlu", {}, {}, "k", "http://k/"},
                 {"Benim de", {}, {}, "", "http://benim/"},
                 {"Adressiz", {}, {}, "", std::nullopt}});
  MakePages();
  favourites->open();
  TypeStation("Benim", "http://benim/");
  struct Step {
    int catalogueRow;
    std::vector<std::string> names;
  };
  // The steps run on one list, so their order matters: each expected list holds what the steps
  // before it left. A match keeps the length and the place, a new station goes to the end.
  const Step steps[] = {
      {2, {"Benim", "Kodlu"}},
      {0, {"Benim", "Kodlu", "Kodsuz"}},
      // An empty code once matched the favourite above and overwrote it.
      {1, {"Benim", "Kodlu", "Kodsuz", "Boş kod"}},
      {0, {"Benim", "Kodlu", "Kodsuz", "Boş kod"}},
      // The typed station has the row's address: it is the same station.
      {3, {"Benim de", "Kodlu", "Kodsuz", "Boş kod"}},
      // Neither a code nor an address: a station of its own.
      {4, {"Benim de", "Kodlu", "Kodsuz", "Boş kod", "Adressiz"}},
      {4, {"Benim de", "Kodlu", "Kodsuz", "Boş kod", "Adressiz", "Adressiz"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.catalogueRow);
    Add(step.catalogueRow);
    EXPECT_EQ(NamesOf(Stored()), step.names);
  }
}

TEST_F(FavouritesTest, MissingNumbersAreCopiedAsMissing) {
  // The two nullopts are needed because Station otherwise fills in ID 1 and 5 listens; a missing
  // number must come back as null, not as 0.
  Station station{"Sayısız", {}, {}, "s", "http://s/", std::nullopt, std::nullopt};
  LoadCatalogue({station});
  MakePages();
  Add(0);
  std::vector<json> rows = Stored();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(rows[0]["ID"].is_null());
  EXPECT_TRUE(rows[0]["DINLEMESAYISI"].is_null());
  EXPECT_TRUE(errors.empty());
}

TEST_F(FavouritesTest, CatalogueAddressesAreCopiedWhole) {
  for (const std::string& address : {AddressOfLength(61), AddressOfLength(62), AddressOfLength(300),
                                     AddressOfLength(1024), AddressScramblingToAZeroByte()}) {
    SCOPED_TRACE(address);
    // The code is built from the address length, which differs in each round (the zero byte
    // address has at most 60 characters). With a repeated code the row would overwrite an earlier
    // favourite and back() might be another station.
    LoadCatalogue({{"Uzun", {}, {}, "u" + std::to_string(address.size()), address}});
    MakePages();
    Add(0);
    EXPECT_EQ(Stored().back()["URL"], address);
  }
}

TEST_F(FavouritesTest, TypedStationNeedsANameAndAnAddress) {
  MakePages();
  favourites->open();
  struct Case {
    const char* name;
    const char* address;
  };
  const std::string noName = texts.Text("100");
  const std::string noAddress = texts.Text("101");
  EXPECT_EQ(noName, "Radyo kaydedilemez: radyo adı boş.");
  // An empty box says why nothing can be saved, and the typing goes on there.
  for (const Case& c : {Case{"", "http://a/"}, Case{"Ad", ""}, Case{"", ""}, Case{"Ad", "  "}}) {
    SCOPED_TRACE(std::string(c.name) + "|" + c.address);
    errors.clear();
    TypeStation(c.name, c.address);
    EXPECT_FALSE(grpRadyoEkle->isHidden());
    const bool named = *c.name != '\0';
    EXPECT_EQ(errors, std::vector<std::string>{named ? noAddress : noName});
    EXPECT_EQ(QApplication::focusWidget(), named ? txtYeniYayinUrl : txtYeniRadyoAdi);
  }
  // Enter in a box is "Kaydet".
  errors.clear();
  Retype(txtYeniRadyoAdi, QString());
  QTest::keyClick(txtYeniRadyoAdi, Qt::Key_Return);
  EXPECT_EQ(errors, std::vector<std::string>{noName});
  errors.clear();
  EXPECT_FALSE(FileExists(favouritesFile));

  // An address the list would store cut is refused with its reason; the box stays open.
  TypeStation("Kesik", AddressOfLength(1025));
  EXPECT_EQ(errors, std::vector<std::string>{kAddressTooLongText});
  EXPECT_FALSE(grpRadyoEkle->isHidden());
  EXPECT_FALSE(FileExists(favouritesFile));
  EXPECT_EQ(favourites->visibleCount(), 0);

  // Long addresses and those that scramble to a zero byte are stored whole.
  const std::string addresses[] = {AddressOfLength(61), AddressOfLength(1024),
                                   AddressScramblingToAZeroByte()};
  for (const std::string& address : addresses) TypeStation(" ", address);
  EXPECT_TRUE(grpRadyoEkle->isHidden());
  std::vector<json> rows = Stored();
  ASSERT_EQ(rows.size(), 3u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i]["RADYOADI"], " ");
    EXPECT_EQ(rows[i]["URL"], addresses[i]);
    // A typed station has only a name and an address; its other fields are null, unlike the empty
    // texts in a copy from the catalogue.
    for (const char* missing : {"ID", "WEB", "SEHIR", "DINLEMESAYISI", "RADYOKODU"}) {
      EXPECT_TRUE(rows[i][missing].is_null()) << missing;
    }
  }
  errors.clear();
  // Opening the box again starts empty; closing it stores nothing.
  Click(pages->lRadyoEkle());
  EXPECT_TRUE(txtYeniRadyoAdi->text().isEmpty());
  EXPECT_TRUE(txtYeniYayinUrl->text().isEmpty());
  Retype(txtYeniRadyoAdi, "Kapat");
  Retype(txtYeniYayinUrl, "http://k/");
  Click(pages->btnYeniRadyoKapat());
  EXPECT_TRUE(grpRadyoEkle->isHidden());
  EXPECT_EQ(Stored().size(), 3u);
  EXPECT_TRUE(errors.empty());
}

TEST_F(FavouritesTest, RemovingDeletesTheCurrentAndLeavesAnEmptyListsFileAlone) {
  MakePages();
  favourites->open();
  Remove();
  EXPECT_FALSE(FileExists(favouritesFile));

  // The three share one address and still become three rows: a typed station is appended without
  // the search for the same station that adding from the catalogue makes.
  for (const char* name : {"A", "B", "C"}) TypeStation(name, "http://x/");
  favourites->setCurrentPosition(1);
  Remove();
  EXPECT_EQ(NamesOf(Stored()), (std::vector<std::string>{"A", "C"}));
  // After a removal the next row becomes current, here C in the place of B. When the last row
  // goes, the one before it does: removing C leaves A current.
  EXPECT_EQ(favourites->textUtf8("RADYOADI"), "C");
  Remove();
  EXPECT_EQ(favourites->textUtf8("RADYOADI"), "A");
  Remove();
  EXPECT_TRUE(Stored().empty());
  std::string emptyList = ReadWholeFile(favouritesFile);
  // Writing the empty list again would give the same bytes, so the file's time is set to a known
  // value that a rewrite would change. The call throws if the file is missing, so the emptied list
  // must still have its file.
  std::filesystem::last_write_time(favouritesFile, std::filesystem::file_time_type{});
  Remove();
  EXPECT_EQ(std::filesystem::last_write_time(favouritesFile), std::filesystem::file_time_type{});
  EXPECT_EQ(ReadWholeFile(favouritesFile), emptyList);
}

TEST_F(FavouritesTest, AFailedSaveIsShownAndKeepsTheBoxOpen) {
  // Set before MakePages, which hands the path to the pages. The folder does not exist, so the
  // save cannot create the file.
  favouritesFile = folder.path() + "/no-such-folder/melodivanta.fvr";
  MakePages();
  favourites->open();
  TypeStation("Kalır", "http://k/");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_FALSE(grpRadyoEkle->isHidden());
  // The station stays in the table although it could not be written.
  EXPECT_EQ(favourites->visibleCount(), 1);
}

}  // namespace
}  // namespace mv::testing
