#include <filesystem>

#include "base/file_io.h"
#include "catalogue/favourites.h"
#include "pages_fixture.h"

namespace mv::testing {
namespace {

using nlohmann::json;

// A catalogue address whose scrambled form is `length` bytes long with no zero byte in it.
std::string AddressOfLength(std::size_t length) {
  for (char fill = 'a'; fill <= 'z'; ++fill) {
    std::string address = "http://" + std::string(length - 7, fill);
    std::string scrambled = ScrambleText(address, ScrambleKeys{});
    if (scrambled.find('\0') == std::string::npos) return address;
  }
  throw std::runtime_error("no address without a zero byte");
}

// An address of at most 60 characters whose scrambled form holds a zero byte.
std::string AddressScramblingToAZeroByte() {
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
  void Add(int catalogueRow) {
    catalogue->setCurrentPosition(catalogueRow);
    pages->lFavorilerimeEkleClick();
  }
  std::vector<json> Stored() const { return DumpFavourites(favouritesFile); }
  static std::vector<std::string> NamesOf(const std::vector<json>& rows) {
    std::vector<std::string> names;
    for (const json& row : rows) names.push_back(row["RADYOADI"]);
    return names;
  }
  void TypeStation(const std::string& name, const std::string& address) {
    pages->lRadyoEkleClick();
    txtYeniRadyoAdi->setText(QString::fromStdString(name));
    txtYeniYayinUrl->setText(QString::fromStdString(address));
    pages->btnYeniRadyoKaydetClick();
  }
};

TEST_F(FavouritesTest, AddingFromTheCatalogueUpdatesTheSameStationInPlace) {
  LoadCatalogue({{"Kral FM", "İstanbul", "Pop", "kral", "http://kral/", 11, 3},
                 {"Best FM", "Ankara", "Rock", "best", "http://best/", 12, 4},
                 {"Kral Yeni", "İzmir", "Pop", "kral", "http://kral2/", 13, 5}});
  MakePages();
  Add(0);
  EXPECT_EQ(PageControl->currentIndex(), 1);
  EXPECT_EQ(events, std::vector<std::string>{"wait 1000"});
  Add(1);
  Add(0);
  std::vector<json> rows = Stored();
  EXPECT_EQ(NamesOf(rows), (std::vector<std::string>{"Kral FM", "Best FM"}));
  EXPECT_EQ(favourites->currentPosition(), 0);
  // Two catalogue rows with one code share one favourite: the second overwrites it.
  Add(2);
  rows = Stored();
  EXPECT_EQ(NamesOf(rows), (std::vector<std::string>{"Kral Yeni", "Best FM"}));
  EXPECT_EQ(rows[0], json::parse(R"({"ID":13,"RADYOADI":"Kral Yeni","URL":"http://kral2/",)"
                                 R"("WEB":"","SEHIR":"İzmir","DINLEMESAYISI":5,)"
                                 R"("YAYINTARZI":"Pop","YAYINALANI":"","FREKANS":"",)"
                                 R"("RADYOKODU":"kral"})"));
  EXPECT_EQ(CurrentViewRow(*GridFavorilerim), 0);
  EXPECT_TRUE(errors.empty());
}

TEST_F(FavouritesTest, MissingOrEmptyCodesMatchTheFirstFavouriteWithAnEmptyCode) {
  LoadCatalogue(
      {{"Kodsuz", {}, {}, std::nullopt}, {"Boş kod", {}, {}, ""}, {"Kodlu", {}, {}, "k"}});
  MakePages();
  favourites->open();
  TypeStation("Benim", "http://benim/");
  Add(2);
  Add(0);
  Add(1);
  // The typed station has no code, so nothing from the catalogue matches it.
  EXPECT_EQ(NamesOf(Stored()), (std::vector<std::string>{"Benim", "Kodlu", "Boş kod"}));
}

TEST_F(FavouritesTest, MissingNumbersAreCopiedAsMissing) {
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

TEST_F(FavouritesTest, LongScrambledAddressesAreCutToSixtyCharacters) {
  for (std::size_t length : {60u, 61u, 62u}) {
    SCOPED_TRACE(length);
    std::string address = AddressOfLength(length);
    LoadCatalogue({{"Uzun", {}, {}, "u" + std::to_string(length), address}});
    MakePages();
    Add(0);
    EXPECT_EQ(Stored().back()["URL"], address.substr(0, 60));
  }
}

TEST_F(FavouritesTest, TypedStationNeedsANameAndAnAddress) {
  MakePages();
  favourites->open();
  struct Case {
    const char* name;
    const char* address;
  };
  for (const Case& c : {Case{"", "http://a/"}, Case{"Ad", ""}, Case{"", ""}}) {
    TypeStation(c.name, c.address);
    EXPECT_FALSE(grpRadyoEkle->isHidden());
  }
  EXPECT_FALSE(FileExists(favouritesFile));

  // An address the list would store cut is refused with its reason; the box stays open.
  struct Unstorable {
    std::string address;
    const char* error;
  };
  for (const Unstorable& c : {Unstorable{AddressOfLength(61), kAddressTooLongText},
                              Unstorable{AddressScramblingToAZeroByte(), kAddressNotStorableText}}) {
    errors.clear();
    TypeStation("Kesik", c.address);
    EXPECT_EQ(errors, std::vector<std::string>{c.error}) << c.address;
    EXPECT_FALSE(grpRadyoEkle->isHidden());
  }
  EXPECT_FALSE(FileExists(favouritesFile));
  EXPECT_EQ(favourites->visibleCount(), 0);

  std::string longAddress = AddressOfLength(60);
  TypeStation(" ", longAddress);
  EXPECT_TRUE(grpRadyoEkle->isHidden());
  std::vector<json> rows = Stored();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["RADYOADI"], " ");
  EXPECT_EQ(rows[0]["URL"], longAddress);
  for (const char* missing : {"ID", "WEB", "SEHIR", "DINLEMESAYISI", "RADYOKODU"}) {
    EXPECT_TRUE(rows[0][missing].is_null()) << missing;
  }
  // Opening the box again starts empty; closing it stores nothing.
  pages->lRadyoEkleClick();
  EXPECT_TRUE(txtYeniRadyoAdi->text().isEmpty());
  EXPECT_TRUE(txtYeniYayinUrl->text().isEmpty());
  txtYeniRadyoAdi->setText("Kapat");
  txtYeniYayinUrl->setText("http://k/");
  pages->btnYeniRadyoKapatClick();
  EXPECT_TRUE(grpRadyoEkle->isHidden());
  EXPECT_EQ(Stored().size(), 1u);
}

TEST_F(FavouritesTest, RemovingDeletesTheCurrentAndLeavesAnEmptyListsFileAlone) {
  MakePages();
  favourites->open();
  pages->lFavorilerimdenCikarClick();
  EXPECT_FALSE(FileExists(favouritesFile));

  for (const char* name : {"A", "B", "C"}) TypeStation(name, "http://x/");
  favourites->setCurrentPosition(1);
  pages->lFavorilerimdenCikarClick();
  EXPECT_EQ(NamesOf(Stored()), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(favourites->textUtf8("RADYOADI"), "C");
  pages->lFavorilerimdenCikarClick();
  EXPECT_EQ(favourites->textUtf8("RADYOADI"), "A");
  pages->lFavorilerimdenCikarClick();
  EXPECT_TRUE(Stored().empty());
  std::string emptyList = ReadWholeFile(favouritesFile);
  std::filesystem::last_write_time(favouritesFile, std::filesystem::file_time_type{});
  pages->lFavorilerimdenCikarClick();
  EXPECT_EQ(std::filesystem::last_write_time(favouritesFile), std::filesystem::file_time_type{});
  EXPECT_EQ(ReadWholeFile(favouritesFile), emptyList);
}

TEST_F(FavouritesTest, AFailedSaveIsShownAndKeepsTheBoxOpen) {
  favouritesFile = folder.path() + "/no-such-folder/melodivanta.fvr";
  MakePages();
  favourites->open();
  TypeStation("Kalır", "http://k/");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_FALSE(grpRadyoEkle->isHidden());
  EXPECT_EQ(favourites->visibleCount(), 1);
}

}  // namespace
}  // namespace mv::testing
