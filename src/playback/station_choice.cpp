/*
 * Fills the current station from one table row: first clear, then copy what the row holds. The two
 * helpers leave their target untouched when a field is absent, so the clearing beforehand is what
 * makes a missing field come out empty. Fallbacks for the web address come last.
 */
#include "playback/station_choice.h"

#include "catalogue/logo_cache.h"
#include "lang/cp1254.h"

namespace mv {
namespace {

// A present text field in UTF-8; the stored fields are code page 1254.
void TakeText(const StationTable& table, std::string_view field, std::string& into) {
  FieldValue value = table.value(field);
  if (!std::holds_alternative<std::monostate>(value)) {
    into = table.textUtf8(field);
  }
}

// A present scrambled address, unscrambled, in UTF-8.
bool TakeAddress(const StationTable& table, std::string_view field, const ScrambleKeys& keys,
                 std::string& into) {
  FieldValue value = table.value(field);
  if (const auto* bytes = std::get_if<std::string>(&value)) {
    into = Cp1254ToUtf8(UnscrambleText(*bytes, keys));
    return true;
  }
  return false;
}

}  // namespace

bool TakeStationFromRow(const StationTable& table, const ScrambleKeys& keys,
                        const std::string& serviceHost, CurrentStation& station) {
  station.StationWeb.clear();
  station.StationFrequency.clear();
  station.StationCity.clear();
  station.StationArea.clear();
  station.StationName.clear();
  station.StationCode.clear();
  station.StationLogo.clear();
  if (table.isEmpty()) {
    return false;
  }
  TakeText(table, "RADYOADI", station.StationName);
  TakeText(table, "RADYOKODU", station.StationCode);
  TakeText(table, "FREKANS", station.StationFrequency);
  TakeText(table, "SEHIR", station.StationCity);
  // StationUrl is not among the fields cleared above, so a row without an address has to clear it
  // here.
  if (!TakeAddress(table, "URL", keys, station.StationUrl)) {
    station.StationUrl.clear();
  }
  TakeAddress(table, "WEB", keys, station.StationWeb);
  TakeText(table, "YAYINALANI", station.StationArea);
  // The current position goes through visibleRow before it is used with rows(); no logo address
  // leaves the field empty.
  station.StationLogo =
      LogoAddressOf(table.rows(), table.visibleRow(table.currentPosition())).value_or("");
  // Tested after unscrambling, so it covers both a missing field and one that unscrambles to
  // nothing.
  if (station.StationWeb.empty()) {
    station.StationWeb = serviceHost;
  }
  return true;
}

}  // namespace mv
