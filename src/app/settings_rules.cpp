/*
 * Carries the station and options between the settings record and the running state. On the way
 * in, CopyStation must come before RestoreWholeAddresses, which needs the code and the shortened
 * stream address it copies. On the way out, BuildSettingsRecord gathers the same fields again.
 */
#include "app/settings_rules.h"

#include "lang/cp1254.h"

namespace mv {

SettingsFileUse ClassifySettingsFile(long long size) {
  // The record size is cast to the signed type because -1 stands for a missing file; compared as
  // unsigned it would be huge and count as readable. 279 gives the defaults, 280 is read.
  return size >= static_cast<long long>(kSettingsRecordSize) ? SettingsFileUse::kRead
                                                             : SettingsFileUse::kDefaults;
}

OptionIndexes StoredOptionIndexes(const TSettingsRecord& record) {
  // A stored -1 becomes 0, the yes-item; other values pass unchanged.
  auto stored = [](std::int32_t index) { return index < 0 ? 0 : static_cast<int>(index); };
  return {stored(record.OpenLastStationIndex), stored(record.MessengerIndex),
          stored(record.StayOnTopIndex), stored(record.TaskbarIndex)};
}

void CopyStation(const TSettingsRecord& record, CurrentStation& station) {
  station.StationName = record.StationName;
  station.StationCode = record.StationCode;
  station.StationWeb = record.StationWeb;
  station.StationUrl = record.StationUrl;
  station.StationFrequency = record.StationFrequency;
  station.StationCity = record.StationCity;
  station.StationArea = record.StationArea;
}

// The station is changed only when a row matches; on false it keeps its shortened addresses.
bool RestoreWholeAddresses(CurrentStation& station, const StationTable& favourites,
                           const StationTable& catalogue, const ScrambleKeys& keys) {
  if (station.StationCode.empty()) return false;
  // Both are turned into code page 1254 to be compared byte by byte with the tables' texts.
  const std::string code = Utf8ToCp1254(station.StationCode);
  const std::string stored = Utf8ToCp1254(station.StationUrl);
  for (const StationTable* table : {&favourites, &catalogue}) {
    const StationRows& rows = table->rows();
    for (int row = 0; row < rows.size(); ++row) {
      if (!rows.has(row, StationField::kRadyoKodu) ||
          rows.text(row, StationField::kRadyoKodu) != code) {
        continue;
      }
      std::optional<std::string> scrambled = rows.address(row, StationField::kUrl);
      if (!scrambled) continue;
      std::string url = UnscrambleText(*scrambled, keys);
      // The code alone is not enough: a row with the same code but another address is passed over
      // and the search goes on. An address of 85 characters matches its stored first 60, and an
      // empty stored address matches any row with the code.
      if (!url.starts_with(stored)) continue;
      station.StationUrl = Cp1254ToUtf8(url);
      // The web address comes from the same row even when that row has none, so the two always
      // belong together.
      station.StationWeb = Cp1254ToUtf8(
          UnscrambleText(rows.address(row, StationField::kWeb).value_or(std::string()), keys));
      return true;
    }
  }
  return false;
}

TSettingsRecord BuildSettingsRecord(const CurrentStation& station,
                                    const std::string& languageBoxText,
                                    const std::string& languageName,
                                    const OptionIndexes& selected) {
  TSettingsRecord record;
  // Texts go in whole; they are cut to their fields' widths when the record is encoded.
  record.StationName = station.StationName;
  record.StationCode = station.StationCode;
  record.StationWeb = station.StationWeb;
  record.StationUrl = station.StationUrl;
  record.StationFrequency = station.StationFrequency;
  record.StationCity = station.StationCity;
  record.StationArea = station.StationArea;
  record.LanguageName = languageBoxText.empty() ? languageName : languageBoxText;
  // A -1 is kept as it is here and turns into 0 in StoredOptionIndexes when read back.
  record.OpenLastStationIndex = selected[kOpenLastStation];
  record.MessengerIndex = selected[kMessenger];
  record.StayOnTopIndex = selected[kStayOnTop];
  record.TaskbarIndex = selected[kTaskbar];
  return record;
}

}  // namespace mv
