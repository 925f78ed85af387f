#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "catalogue/scrambler.h"
#include "catalogue/station_table.h"

namespace mv {

// Copies the catalogue's current row into the favourites. The same station, updated in place, is
// the first favourite with the row's station code (equal byte for byte) or, for a row without a
// code or with an empty one, the first with the row's address; otherwise the row is appended.
// Every field is copied as it is: scrambled addresses unchanged and whole, a missing text as the
// empty text, a missing number as missing. The copied row is the current favourite afterwards.
// False, and nothing changes, when the catalogue shows no row.
bool CopyCatalogueRowToFavourites(const StationTable& catalogue, StationTable& favourites);

// Deletes the current favourite and saves the favourites to `path`. False, and the file is not
// written, when there is no favourite. Throws FileError when saving fails; the row stays deleted
// in memory and reaches the file with the next successful save.
bool RemoveCurrentFavourite(StationTable& favourites, const std::string& path);

// An address the favourites do not take: not a stream address the player opens (its kind or its
// host is missing), or one longer than kAddressWidth (stored cut, it could never play).
class UnstorableAddress : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr char kAddressKindText[] =
    "Bu yayın adresi kaydedilemez: adres http://, https://, mms://, mmsh://, mmst://, rtmp:// ya "
    "da rtmps:// ile başlamalı.";
inline constexpr char kAddressHostText[] =
    "Bu yayın adresi kaydedilemez: adreste sunucu adı yok.";
inline constexpr char kAddressControlText[] =
    "Bu yayın adresi kaydedilemez: adreste satır sonu ya da başka bir denetim karakteri var.";
inline constexpr char kAddressTooLongText[] =
    "Bu yayın adresi kaydedilemez: adres en çok 1024 karakter olabilir.";

// A station the user typed: only its name and its scrambled address, every other field missing.
// The address is taken without the blanks around it. False, and nothing changes, when the name
// or the address is empty (blanks count as a name). Throws UnstorableAddress, and nothing
// changes, when the address is not one a station plays from or would be stored cut.
// Otherwise appends it, makes it current and saves to `path` (throws FileError).
bool AddOwnStation(StationTable& favourites, std::string_view nameUtf8,
                   std::string_view addressUtf8, const ScrambleKeys& keys, const std::string& path);

}  // namespace mv
