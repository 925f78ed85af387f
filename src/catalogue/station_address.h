#pragma once

#include <string_view>

namespace mv {

// Why an address cannot be a station's.
enum class AddressProblem {
  kNone,
  kScheme,   // not "scheme://" of http, https, mms, mmsh, mmst, rtmp or rtmps
  kHost,     // no host after the scheme
  kControl,  // a line break or another control character, which would split a playlist line
};

// The one rule for every address that becomes a station (the directory's, a list's imported,
// the user's own): a stream the player plays, "scheme://[user@]host[:port][/...]" with the
// scheme in any letter case, so that no list can make a station of a local file, a script or
// another protocol, and no control character anywhere.
AddressProblem CheckStationAddress(std::string_view address);

inline bool IsStationAddress(std::string_view address) {
  return CheckStationAddress(address) == AddressProblem::kNone;
}

}  // namespace mv
