#pragma once

// What the playback benchmarks share.

#include <algorithm>
#include <string>
#include <vector>

#include "app/settings_record.h"
#include "base/file_io.h"
#include "catalogue/scrambler.h"
#include "catalogue/station_file.h"

namespace mv::testing {

// A data folder whose catalogue holds one station, `name` at `url`, and whose settings do not
// open the last station at start-up.
inline void WriteOneStation(const std::string& folder, const std::string& name,
                            const std::string& url) {
  StationRows stations(CatalogueShape());
  StationRecord record;
  record.setInteger(StationField::kId, 1);
  record.setText(StationField::kRadyoAdi, name, 40);
  record.setText(StationField::kUrl, ScrambleText(url, ScrambleKeys{}), 62);
  record.setInteger(StationField::kDinlemeSayisi, 0);
  stations.append(record);
  WriteFileAtomically(folder + "/melodivanta.lst", BuildStationFile(stations));
  TSettingsRecord settings;
  settings.OpenLastStationIndex = 1;
  WriteSettingsFile(folder + "/melodivanta.dta", settings);
}

// The middle value of a benchmark's runs.
inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace mv::testing
