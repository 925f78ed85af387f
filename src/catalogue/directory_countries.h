#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/curl_transfer.h"
#include "catalogue/directory_servers.h"

namespace mv {

// A country the directory has stations of: its ISO 3166-1 code (two capital letters) and its
// name as the list shows it (Turkish where the program knows it, else the directory's).
struct DirectoryCountry {
  std::string code;
  std::string name;

  bool operator==(const DirectoryCountry&) const = default;
};

// The countries of GET /json/countries ([{"name": "Turkey", "iso_3166_1": "TR",
// "stationcount": 123}, ...]): those with a two-letter code and at least one station, each
// code once, in Turkish alphabetical order of their names. Throws DirectoryDataError for an
// answer that is no JSON array.
std::vector<DirectoryCountry> ParseDirectoryCountries(std::string_view json);

// The directory's country list, asked of its servers in turn (directory_servers.h); none when
// no server gave one. Blocks: run it off the window's thread. `progress` returning false
// cancels it.
std::optional<std::vector<DirectoryCountry>> FetchDirectoryCountries(
    const DirectorySettings& settings, const TransferProgress& progress = {});

// The countries the list offers before the directory answers, or when it cannot: the ones
// with many stations and those near Türkiye, in Turkish alphabetical order.
const std::vector<DirectoryCountry>& BuiltInCountries();

// The name a country code is shown with: its Turkish name, else the code itself.
std::string CountryName(std::string_view code);

// `countries` as a window in `language` shows them (the language file's ISO 639 code, "en";
// empty: English): named as ICU names them in that language and in its alphabetical order.
// Turkish keeps the program's own names and order; a country ICU has no name for keeps its own.
std::vector<DirectoryCountry> CountriesInLanguage(std::vector<DirectoryCountry> countries,
                                                  std::string_view language);

}  // namespace mv
