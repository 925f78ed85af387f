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

}  // namespace
}  // namespace mv::testing
