#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "app/settings_record.h"
#include "catalogue/current_station.h"
#include "catalogue/scrambler.h"
#include "catalogue/station_table.h"

namespace mv {

// The four yes/no options of the settings page, in the order their lists are rebuilt.
enum OptionList { kOpenLastStation = 0, kMessenger = 1, kStayOnTop = 2, kTaskbar = 3 };
inline constexpr int kOptionCount = 4;
using OptionIndexes = std::array<int, kOptionCount>;

// Index 0 of every option list is the yes-item, index 1 the no-item.
inline constexpr int kYes = 0;
inline constexpr int kNo = 1;

// How start-up treats the settings file, by its size (-1 when it does not exist).
enum class SettingsFileUse {
  kDefaults,  // missing, empty or too short for one record: the defaults apply
  kRead,      // holds at least one whole record
};
SettingsFileUse ClassifySettingsFile(long long size);

// The option indexes stored in a record; a negative index (a list that had no item) reads as 0.
OptionIndexes StoredOptionIndexes(const TSettingsRecord& record);

void CopyStation(const TSettingsRecord& record, CurrentStation& station);

// The record keeps the stream address cut to 60 characters and the web address to 50. A station
// with a code takes both whole from the first favourite, else the first catalogue row, that has
// its code and a stream address beginning with the stored one. False when none has.
bool RestoreWholeAddresses(CurrentStation& station, const StationTable& favourites,
                           const StationTable& catalogue, const ScrambleKeys& keys);

// The record the settings file gets from the running state: the language box's text when it has
// one, else the language in use; the lists' selected indexes (-1 for a list without a selection).
TSettingsRecord BuildSettingsRecord(const CurrentStation& station,
                                    const std::string& languageBoxText,
                                    const std::string& languageName, const OptionIndexes& selected);

}  // namespace mv
