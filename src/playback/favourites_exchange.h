#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/scrambler.h"
#include "catalogue/station_table.h"

namespace mv {

// The station lists the favourites are written to and read from.
enum class StationListFormat { M3u, Pls, Asx, DirectoryJson };

// The format a file's name ends in (.m3u, .m3u8, .pls, .asx, .json; any letter case), or nullopt.
std::optional<StationListFormat> StationListFormatOf(std::string_view fileName);

// A station read from a list, UTF-8; the fields a list does not give are empty.
struct ImportedStation {
  std::string name;
  std::string address;
  std::string homepage;
  std::string city;   // the directory's "state"
  std::string genre;  // the directory's "tags"
  std::string area;   // the directory's "country"

  bool operator==(const ImportedStation&) const = default;
};

// The stations of a list's bytes. M3U, PLS and ASX through the playlist readers; the directory
// JSON is an array of the radio directory's station objects (name, url_resolved or else url,
// homepage, state, tags, country; other members and other kinds of value are ignored). Nullopt
// when the JSON does not parse or is not an array.
std::optional<std::vector<ImportedStation>> ReadStationList(StationListFormat format,
                                                            std::string_view bytes);

// The favourites, in their stored order, as an M3U or PLS file's text (UTF-8): each with its
// name and its unscrambled address; control characters of a name become blanks, and a favourite
// whose address holds one is left out. Other formats give the empty text.
std::string ExportFavourites(const StationTable& favourites, const ScrambleKeys& keys,
                             StationListFormat format);

struct ImportCounts {
  int added = 0;
  int alreadyThere = 0;  // the address is a favourite's already (or came earlier in the list)
  int unusable = 0;      // no stream address the player plays, or one the table cannot hold whole
};

// Appends the stations whose address no favourite has yet, named by their name (the address
// when there is none), and saves the favourites to `path` once when any was added (throws
// FileError; the rows stay added in memory). Addresses are compared as written. Only station
// addresses (IsStationAddress) are taken, so a list cannot make a favourite of a local file or
// of an address that holds a line break. A homepage that cannot be kept whole is left out.
ImportCounts ImportIntoFavourites(StationTable& favourites,
                                  const std::vector<ImportedStation>& stations,
                                  const ScrambleKeys& keys, const std::string& path);

}  // namespace mv
