#pragma once

#include <functional>
#include <string>

#include "base/curl_transfer.h"
#include "catalogue/directory_servers.h"
#include "catalogue/scrambler.h"
#include "catalogue/station_rows.h"

namespace mv {

// Why an update replaced nothing.
enum class UpdateFailure {
  kNone,
  kNotFound,        // the server has no catalogue there
  kServerError,     // it answered with an error status
  kNoAnswer,        // no server answered, or the answer broke off
  kTooSlow,         // the answer did not end within the update's deadline
  kNotStationList,  // the answer is no station file, or no directory answer
  kNoStations,      // the answer holds no station the catalogue can keep
  kFile,            // the catalogue file cannot be written
  kCancelled,       // the caller gave up
};

// The end of an update. On success the catalogue file holds `rows` already; on failure the
// file is as it was and `message` says why, for the user.
struct UpdateResult {
  UpdateFailure failure = UpdateFailure::kNone;
  std::string message;
  StationRows rows;
};

// One update, run off the window's thread; `progress` hears how the download goes and cancels
// it by returning false.
using CatalogueJob = std::function<UpdateResult(const TransferProgress& progress)>;

// The service's catalogue at `url`, a station file, downloaded into `path` (whole, then
// renamed) and read back.
UpdateResult UpdateFromService(const std::string& url, const std::string& path,
                               const std::string& agent, const TransferProgress& progress);

// The directory's stations, asked of each server in turn until one gives a station list with
// at least one station; converted (ConvertDirectoryStations) and written whole to `path`.
UpdateResult UpdateFromDirectory(const DirectorySettings& settings, const std::string& path,
                                 const ScrambleKeys& keys, const TransferProgress& progress);

// What the user is told of a failure; `status` for kServerError, `detail` for kFile.
std::string UpdateFailureText(UpdateFailure failure, long status = 0,
                              const std::string& detail = {});

}  // namespace mv
