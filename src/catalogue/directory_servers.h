#pragma once

#include <string>
#include <vector>

#include "base/curl_transfer.h"

namespace mv {

// Where and what the catalogue takes from the open radio directory.
struct DirectorySettings {
  // The stations of this country code; empty: every country.
  std::string country = "TR";
  // The name whose addresses are the directory's mirrored servers.
  std::string host = "all.api.radio-browser.info";
  // Base addresses ("http://127.0.0.1:8650", "https://de1.api.radio-browser.info") tried in
  // this order instead of the look-up.
  std::vector<std::string> servers;
  std::string agent = "melodivanta/2.7.0";
  FetchLimits limits;
};

// The servers to try, in order: the given ones; else every address of the host taken to its
// name by reverse look-up, as "https://" + name (HTTPS needs the name), once each, shuffled so
// that clients spread over the mirrors. Empty when the look-up finds none. Blocks while the
// system's resolver works.
std::vector<std::string> FindDirectoryServers(const DirectorySettings& settings);

// "a, b ,c" as {"a", "b", "c"}; blanks around the items and empty items dropped, a trailing
// slash of each base address too.
std::vector<std::string> SplitServerList(const std::string& list);

// The search the catalogue asks of a server, for a country code or (empty) every country.
std::string StationSearchPath(const std::string& country);

}  // namespace mv
