#pragma once

#include <string>

namespace mv {

// The station being played or last played (UTF-8), kept in the settings record between runs.
struct CurrentStation {
  std::string StationName;
  std::string StationCode;
  std::string StationWeb;
  std::string StationUrl;
  std::string StationFrequency;
  std::string StationCity;
  std::string StationArea;

  bool operator==(const CurrentStation&) const = default;
};

}  // namespace mv
