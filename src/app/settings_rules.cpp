#include "app/settings_rules.h"

namespace mv {

SettingsFileUse ClassifySettingsFile(long long size) {
  return size >= static_cast<long long>(kSettingsRecordSize) ? SettingsFileUse::kRead
                                                             : SettingsFileUse::kDefaults;
}

OptionIndexes StoredOptionIndexes(const TSettingsRecord& record) {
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

TSettingsRecord BuildSettingsRecord(const CurrentStation& station,
                                    const std::string& languageBoxText,
                                    const std::string& languageName,
                                    const OptionIndexes& selected) {
  TSettingsRecord record;
  record.StationName = station.StationName;
  record.StationCode = station.StationCode;
  record.StationWeb = station.StationWeb;
  record.StationUrl = station.StationUrl;
  record.StationFrequency = station.StationFrequency;
  record.StationCity = station.StationCity;
  record.StationArea = station.StationArea;
  record.LanguageName = languageBoxText.empty() ? languageName : languageBoxText;
  record.OpenLastStationIndex = selected[kOpenLastStation];
  record.MessengerIndex = selected[kMessenger];
  record.StayOnTopIndex = selected[kStayOnTop];
  record.TaskbarIndex = selected[kTaskbar];
  return record;
}

}  // namespace mv
