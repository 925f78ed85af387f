#include <gtest/gtest.h>

#include <string>

#include "catalogue/favourites.h"
#include "catalogue/scrambler.h"
#include "catalogue/station_file.h"
#include "unit/temp_folder.h"

namespace mv::testing {
namespace {

// The address as typed: what the favourites keep, or the reason it is refused.
TEST(OwnStation, TheTypedAddressIsTrimmedAndMustNameAStreamKindAndAHost) {
  struct Case {
    const char* typed;
    const char* stored;  // nullptr: refused with `error`
    const char* error;
  } cases[] = {
      {"http://radyo.example/stream", "http://radyo.example/stream", nullptr},
      {"  https://radyo.example:8000/canli \t", "https://radyo.example:8000/canli", nullptr},
      {"HTTP://RADYO.EXAMPLE/", "HTTP://RADYO.EXAMPLE/", nullptr},
      {"rtmp://yayin.example/live/test", "rtmp://yayin.example/live/test", nullptr},
      {"MMS://yayin.example/canli", "MMS://yayin.example/canli", nullptr},
      {"http://dinleyici@radyo.example", "http://dinleyici@radyo.example", nullptr},
      {"http://[::1]:8000/a", "http://[::1]:8000/a", nullptr},
      {"radyo.example/stream", nullptr, kAddressKindText},
      {"ftp://radyo.example/a.mp3", nullptr, kAddressKindText},
      {"http:/radyo.example", nullptr, kAddressKindText},
      {"http://", nullptr, kAddressHostText},
      {"http:///stream", nullptr, kAddressHostText},
      {"https://:8000/stream", nullptr, kAddressHostText},
      {"http://user@/x", nullptr, kAddressHostText},
      {"http://[]/x", nullptr, kAddressHostText},
      {"mmsh://yayin.example/canli", "mmsh://yayin.example/canli", nullptr},
      {"rtmps://yayin.example/live", "rtmps://yayin.example/live", nullptr},
      {"javascript://radyo.example/%0Aalert(1)", nullptr, kAddressKindText},
      {"file:///home/ayse/a.mp3", nullptr, kAddressKindText},
      {"http://radyo.example/a\nhttp://b.example/", nullptr, kAddressControlText},
      {"http://radyo.example/a\tb", nullptr, kAddressControlText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TempFolder folder;
    const std::string path = folder.path() + "/melodivanta.fvr";
    auto favourites = MakeFavouritesTable();
    favourites->open();
    if (c.stored != nullptr) {
      EXPECT_TRUE(AddOwnStation(*favourites, "Ad", c.typed, ScrambleKeys{}, path));
      EXPECT_EQ(UnscrambleText(favourites->text("URL"), ScrambleKeys{}), c.stored);
      continue;
    }
    try {
      AddOwnStation(*favourites, "Ad", c.typed, ScrambleKeys{}, path);
      ADD_FAILURE() << "taken";
    } catch (const UnstorableAddress& e) {
      EXPECT_STREQ(e.what(), c.error);
    }
    EXPECT_EQ(favourites->visibleCount(), 0);
  }
  // Blanks alone are no address, as an empty box is: nothing happens.
  TempFolder folder;
  auto favourites = MakeFavouritesTable();
  favourites->open();
  EXPECT_FALSE(AddOwnStation(*favourites, "Ad", "   ", ScrambleKeys{}, folder.path() + "/f.fvr"));
}

// A catalogue row's directory columns go with it into the favourites, its logo whole; a row
// without them leaves them missing, so such favourites still save the format's ten fields.
TEST(OwnStation, ACopiedCatalogueRowKeepsItsDirectoryColumnsOnlyWhereItHasThem) {
  const std::string logo = "https://radyo.example/" + std::string(100, 'l') + ".png";
  StationRows rows(CatalogueShape());
  StationRecord record;
  record.setText(StationField::kRadyoAdi, "Logolu", 40);
  record.setText(StationField::kRadyoKodu, "a", 30);
  record.setText(StationField::kLogo, logo, kAddressWidth);
  record.setText(StationField::kKodek, "MP3", 20);
  record.setInteger(StationField::kSonKontrol, 0);
  rows.append(record);
  record.clear();
  record.setText(StationField::kRadyoAdi, "Logosuz", 40);
  record.setText(StationField::kRadyoKodu, "b", 30);
  rows.append(record);
  auto catalogue = MakeCatalogueTable();
  catalogue->replaceRows(std::move(rows));

  auto favourites = MakeFavouritesTable();
  catalogue->setCurrentPosition(1);
  ASSERT_TRUE(CopyCatalogueRowToFavourites(*catalogue, *favourites));
  EXPECT_FALSE(favourites->rows().has(0, StationField::kLogo));
  EXPECT_FALSE(favourites->rows().has(0, StationField::kSonKontrol));
  const std::string ten = BuildStationFile(favourites->rows());
  EXPECT_EQ(ten.substr(11, 4), std::string("\x0A\0\0\0", 4));

  catalogue->setCurrentPosition(0);
  ASSERT_TRUE(CopyCatalogueRowToFavourites(*catalogue, *favourites));
  EXPECT_EQ(favourites->rows().address(1, StationField::kLogo), logo);
  EXPECT_EQ(favourites->rows().text(1, StationField::kKodek), "MP3");
  EXPECT_EQ(favourites->rows().integer(1, StationField::kSonKontrol), 0);
  EXPECT_FALSE(favourites->rows().has(1, StationField::kBitHizi));
}

}  // namespace
}  // namespace mv::testing
