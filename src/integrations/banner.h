#pragma once

#include <string>

namespace mv {

struct BannerInputs {
  std::string serviceHost;   // the service's host, a setting
  std::string version;       // GetExeVersion()
  std::string clientId;      // ReadDiskSerial(), possibly empty
  std::string languageName;  // the system's language in English, possibly empty
};

// The address of the info banner page, loaded once at start-up. The query values are encoded so
// that a disk serial can never add a key; the usual values (2.7.0, a serial of letters and
// digits, Turkish) are unchanged.
std::string BannerAddress(const BannerInputs& inputs);

}  // namespace mv
