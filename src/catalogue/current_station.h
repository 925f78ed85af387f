#pragma once

#include <string>

namespace mv {

// The station being played or last played (UTF-8), kept in the settings record between runs
// (all but its logo, for which the record has no room).
struct CurrentStation {
  std::string StationName;
  std::string StationCode;
  std::string StationWeb;
  std::string StationUrl;
  std::string StationFrequency;
  std::string StationCity;
  std::string StationArea;
  std::string StationLogo;  // the address of its logo, as the station views show it

  bool operator==(const CurrentStation&) const = default;
};

}  // namespace mv
