#pragma once

// What the playback benchmarks share.

#include <algorithm>
#include <string>
#include <vector>

#include "app/settings_record.h"
#include "fakes/fake_window_edges.h"

namespace mv::testing {

// A data folder whose catalogue holds one station, `name` at `url`, and whose settings do not
// open the last station at start-up.
inline void WriteOneStation(const std::string& folder, const std::string& name,
                            const std::string& url) {
  WriteOneStationCatalogue(folder, name, url);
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
