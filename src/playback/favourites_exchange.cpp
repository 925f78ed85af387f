/*
 * Parses playlist files and directory JSON into plain station records, and carries stations
 * between such text and the favourites table. Reading and importing are separate steps:
 * ReadStationList only parses, and ImportIntoFavourites then judges each address before a row is
 * made for it. The table holds addresses scrambled in code page 1254 while the records are UTF-8,
 * so export unscrambles and then converts, and import converts and then scrambles. Both need the
 * keys the table's addresses were scrambled with.
 */
#include "playback/favourites_exchange.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "base/log.h"
#include "base/text_trim.h"
#include "catalogue/station_address.h"
#include "catalogue/station_file.h"
#include "lang/cp1254.h"
#include "lang/text_util.h"
#include "lang/utf8.h"
#include "playback/playlist.h"

namespace mv {
namespace {

std::vector<ImportedStation> FromPlaylist(const std::vector<PlaylistEntry>& entries) {
  std::vector<ImportedStation> stations;
  // The four empty braces are homepage, city, genre and area, by position: reordering the members
  // of ImportedStation changes what is filled here.
  for (const PlaylistEntry& e : entries) stations.push_back({e.name, e.address, {}, {}, {}, {}});
  return stations;
}

std::string Member(const nlohmann::json& object, const char* name) {
  auto it = object.find(name);
  // A missing member and one that is null or a number both give the empty text; without the type
  // test, get would throw on the latter.
  return it != object.end() && it->is_string() ? std::string(Trim(it->get<std::string>())) : "";
}

std::optional<std::vector<ImportedStation>> FromDirectoryJson(std::string_view bytes) {
  // The false turns parse exceptions off: bad input comes back as a discarded value, which the
  // next line tests.
  nlohmann::json array = nlohmann::json::parse(bytes, nullptr, false);
  if (array.is_discarded() || !array.is_array()) return std::nullopt;
  std::vector<ImportedStation> stations;
  for (const nlohmann::json& object : array) {
    if (!object.is_object()) continue;
    std::string address = Member(object, "url_resolved");
    if (address.empty()) address = Member(object, "url");
    // An object with neither address is still listed, so the import can count it instead of it
    // vanishing here.
    stations.push_back({Member(object, "name"), address, Member(object, "homepage"),
                        Member(object, "state"), Member(object, "tags"),
                        Member(object, "country")});
  }
  return stations;
}

// The scrambled form of `utf8` when the table keeps it whole in `field`, else nullopt.
std::optional<std::string> Storable(const StationTable& table, StationField field,
                                    std::string_view utf8, const ScrambleKeys& keys) {
  std::string bytes = Utf8ToCp1254(utf8);
  // A character that code page 1254 lacks, such as a Cyrillic letter, does not survive the round
  // trip, and the stored text would differ from the one given.
  if (Cp1254ToUtf8(bytes) != utf8) return std::nullopt;
  std::string scrambled = ScrambleText(bytes, keys);
  // The width is tested on the scrambled bytes, as those are what the field holds; a cut there
  // would lose the end of the text.
  if (CutText(scrambled, table.shape().width(field)).size() < scrambled.size()) return std::nullopt;
  return scrambled;
}

}  // namespace

std::optional<StationListFormat> StationListFormatOf(std::string_view fileName) {
  std::string lower = AsciiToLower(fileName);
  if (lower.ends_with(".m3u") || lower.ends_with(".m3u8")) return StationListFormat::M3u;
  if (lower.ends_with(".pls")) return StationListFormat::Pls;
  if (lower.ends_with(".asx")) return StationListFormat::Asx;
  if (lower.ends_with(".json")) return StationListFormat::DirectoryJson;
  return std::nullopt;
}

std::optional<std::vector<ImportedStation>> ReadStationList(StationListFormat format,
                                                            std::string_view bytes) {
  // Only the JSON branch can give nullopt: a playlist without entries gives an empty list.
  switch (format) {
    case StationListFormat::M3u: return FromPlaylist(ReadM3uEntries(bytes));
    case StationListFormat::Pls: return FromPlaylist(ReadPlsEntries(bytes));
    case StationListFormat::Asx: return FromPlaylist(ReadAsxEntries(bytes));
    case StationListFormat::DirectoryJson: return FromDirectoryJson(WithoutUtf8Bom(bytes));
  }
  return std::nullopt;
}

std::string ExportFavourites(const StationTable& favourites, const ScrambleKeys& keys,
                             StationListFormat format) {
  if (format != StationListFormat::M3u && format != StationListFormat::Pls) return {};
  const StationRows& rows = favourites.rows();
  std::string text = format == StationListFormat::M3u ? "#EXTM3U\n" : "[playlist]\n";
  int n = 0;
  StationRows::AddressReader addresses(rows);
  for (int row = 0; row < rows.size(); ++row) {
    // An address the favourites file can no longer give is left out; the read logged why.
    std::optional<std::string_view> scrambled = addresses.read(row, StationField::kUrl);
    std::string address = Cp1254ToUtf8(UnscrambleText(scrambled.value_or(""), keys));
    if (address.empty()) continue;
    // A line break in an address (a favourite kept before such addresses were refused) would
    // start an entry of its own.
    if (CheckStationAddress(address) == AddressProblem::kControl) {
      LogWarning("favourites", "a favourite whose address holds a control character is left out");
      continue;
    }
    // So would one in a name.
    std::string name = Cp1254ToUtf8(rows.text(row, StationField::kRadyoAdi));
    // Without the cast, bytes from 0x80 up are negative where char is signed, and the UTF-8 bytes
    // of Turkish letters would turn into blanks.
    std::replace_if(
        name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, ' ');
    // Counts the entries written, not the rows: when the second of three favourites is left out,
    // the PLS text holds File1 and File2 and NumberOfEntries=2.
    std::string number = std::to_string(++n);
    if (format == StationListFormat::M3u) {
      text += "#EXTINF:-1," + name + "\n" + address + "\n";
    } else {
      text += "File" + number + "=" + address + "\nTitle" + number + "=" + name + "\nLength" +
              number + "=-1\n";
    }
  }
  if (format == StationListFormat::Pls) {
    // The count stands at the end because it is known only after the loop has left out what it
    // must.
    text += "NumberOfEntries=" + std::to_string(n) + "\nVersion=2\n";
  }
  return text;
}

ImportCounts ImportIntoFavourites(StationTable& favourites,
                                  const std::vector<ImportedStation>& stations,
                                  const ScrambleKeys& keys, const std::string& path) {
  // Holds unscrambled UTF-8 addresses, the form the list's addresses are brought to below, so that
  // both sides compare alike.
  std::set<std::string, std::less<>> known;
  const StationRows& rows = favourites.rows();
  StationRows::AddressReader addresses(rows);
  for (int row = 0; row < rows.size(); ++row) {
    std::optional<std::string_view> scrambled = addresses.read(row, StationField::kUrl);
    if (scrambled) known.insert(Cp1254ToUtf8(UnscrambleText(*scrambled, keys)));
  }
  ImportCounts counts;
  for (const ImportedStation& station : stations) {
    std::string address = OutsideTextToUtf8(Trim(station.address));
    // Tested before usability, so an address that is already a favourite counts as that even if it
    // would be refused as new.
    if (known.contains(address)) {
      ++counts.alreadyThere;
      continue;
    }
    std::optional<std::string> url = Storable(favourites, StationField::kUrl, address, keys);
    if (!IsStationAddress(address) || !url) {
      ++counts.unusable;
      continue;
    }
    // Every test that can skip the station comes before this, so no continue leaves a row begun
    // without its post.
    favourites.append();
    std::string name(Trim(OutsideTextToUtf8(station.name)));
    favourites.setTextUtf8("RADYOADI", name.empty() ? address : name);
    // The address is already scrambled code page bytes, hence setText; the plain UTF-8 fields go
    // through setTextUtf8.
    favourites.setText("URL", *url);
    if (auto web = Storable(favourites, StationField::kWeb, station.homepage, keys);
        web && !station.homepage.empty()) {
      favourites.setText("WEB", *web);
    }
    if (!station.city.empty()) favourites.setTextUtf8("SEHIR", station.city);
    if (!station.genre.empty()) favourites.setTextUtf8("YAYINTARZI", station.genre);
    if (!station.area.empty()) favourites.setTextUtf8("YAYINALANI", station.area);
    favourites.post();
    // Makes repeats within one list count too: new, usable addresses A, B, A give added 2 and
    // alreadyThere 1.
    known.insert(address);
    ++counts.added;
  }
  if (counts.added > 0) SaveStationFile(favourites, path);
  return counts;
}

}  // namespace mv
