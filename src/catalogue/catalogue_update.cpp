/*
 * Brings the station catalogue up to date from one of two sources and hands back its rows. The
 * service's file is downloaded to its path and parsed from there; the directory's answer is
 * converted in memory and then written. Failures of the transfer, the parsing and the file are
 * turned into an UpdateResult with a text for the user, whose rows are empty. The directory path
 * tries its servers one after another, and its file is written only once a conversion has given at
 * least one row.
 */
#include "catalogue/catalogue_update.h"

#include <malloc.h>

#include "base/file_io.h"
#include "base/log.h"
#include "catalogue/directory_stations.h"
#include "catalogue/inet_file.h"
#include "catalogue/station_file.h"

namespace mv {
namespace {

// The failure kinds not named here become kNoAnswer, so call this only for a transfer that did
// fail: kNone would come out as a failure too.
UpdateFailure FromTransfer(TransferFailure failure) {
  switch (failure) {
    case TransferFailure::kNotFound:
      return UpdateFailure::kNotFound;
    case TransferFailure::kServerError:
      return UpdateFailure::kServerError;
    case TransferFailure::kCancelled:
      return UpdateFailure::kCancelled;
    case TransferFailure::kTooSlow:
      return UpdateFailure::kTooSlow;
    default:
      return UpdateFailure::kNoAnswer;
  }
}

// The answer, its pieces on the conversion's threads and the file's bytes are freed by now, but
// the C library keeps freed memory for later: for the whole world's directory about 130 MB
// more private memory than the rows take, for as long as the program runs.
void GiveBackFreedMemory() {
  // The argument is the free space to leave at the top of the heap; 0 asks for as much as possible
  // to go back to the system.
  malloc_trim(0);
}

// Builds the message along with the failure, so the two always agree. The rows are empty but have
// the catalogue's shape.
UpdateResult Failed(UpdateFailure failure, long status = 0, const std::string& detail = {}) {
  return {failure, UpdateFailureText(failure, status, detail), StationRows(CatalogueShape())};
}

}  // namespace

std::string UpdateFailureText(UpdateFailure failure, long status, const std::string& detail) {
  const std::string head = "Radyo listesi güncellenemedi: ";
  switch (failure) {
    // No failure and a cancelled update have nothing to tell the user, so the text is empty rather
    // than the bare heading.
    case UpdateFailure::kNone:
    case UpdateFailure::kCancelled:
      return {};
    case UpdateFailure::kNotFound:
      return head + "sunucuda radyo listesi bulunamadı.";
    case UpdateFailure::kServerError:
      return head + "sunucu bir hatayla yanıt verdi (" + std::to_string(status) + ").";
    case UpdateFailure::kNoAnswer:
      return head + "sunucu yanıt vermedi ya da yanıt yarıda kaldı.";
    case UpdateFailure::kTooSlow:
      return head + "sunucu yanıtını zamanında bitirmedi (çok yavaş ya da hiç bitmiyor).";
    case UpdateFailure::kNotStationList:
      return head + "sunucunun yanıtı bir radyo listesi değil.";
    case UpdateFailure::kNoStations:
      return head + "yanıtta çalınabilir bir radyo yok.";
    case UpdateFailure::kFile:
      return head + detail;
  }
  // Reached only by a value outside the enumeration, since each enumerator returns above.
  return head;
}

UpdateResult UpdateFromService(const std::string& url, const std::string& path,
                               const std::string& agent, const TransferProgress& progress) {
  // The transfer leaves its failure and status in the watch, where they are read when
  // GetCatalogueFile returns false.
  DownloadWatch watch{progress};
  try {
    if (!GetCatalogueFile(url, path, agent, &watch)) {
      return Failed(FromTransfer(watch.failure), watch.status);
    }
    return {UpdateFailure::kNone, {}, ParseStationFile(ReadWholeFile(path), CatalogueShape())};
  } catch (const StationDataError&) {
    LogWarning("catalogue", AddressForLog(url) + " answered no station file");
    return Failed(UpdateFailure::kNotStationList);
  } catch (const FileError& error) {
    LogError("catalogue", error.what());
    return Failed(UpdateFailure::kFile, 0, error.what());
  }
}

UpdateResult UpdateFromDirectory(const DirectorySettings& settings, const std::string& path,
                                 const ScrambleKeys& keys, const TransferProgress& progress) {
  std::vector<std::string> servers = FindDirectoryServers(settings);
  // The result if there is no server at all. Each failing server replaces it, so the last one's
  // reason is reported: a 503 from the first and an empty list from the second end as kNoStations.
  UpdateResult result = Failed(UpdateFailure::kNoAnswer);
  for (const std::string& server : servers) {
    const std::string url = server + StationSearchPath(settings.country);
    FetchedBody fetched = FetchToMemory(url, settings.agent, settings.limits, progress);
    // Giving up applies to the whole update, so the remaining servers are not asked.
    if (fetched.failure == TransferFailure::kCancelled) return Failed(UpdateFailure::kCancelled);
    if (fetched.failure != TransferFailure::kNone) {
      LogWarning("directory", AddressForLog(url) + " gave no stations: " +
                                  (fetched.status ? "status " + std::to_string(fetched.status)
                                                  : std::string("no whole answer")));
      result = Failed(FromTransfer(fetched.failure), fetched.status);
      continue;
    }
    try {
      DirectoryConversion converted =
          ConvertDirectoryStations(fetched.body, CatalogueShape(), keys);
      // Swapping with an empty string releases the buffer, which clear() would keep. The answer is
      // not needed beyond here, so its memory is free before the station file is built; nothing in
      // `converted` may point into it.
      std::string().swap(fetched.body);
      LogInfo("directory", AddressForLog(url) + ": " + std::to_string(converted.rows.size()) +
                               " stations; left out " + std::to_string(converted.withoutAddress) +
                               " without address, " + std::to_string(converted.notStreamAddress) +
                               " with no stream address, " +
                               std::to_string(converted.unstorableAddress) +
                               " with an address the catalogue cannot keep whole, " +
                               std::to_string(converted.duplicates) + " repeated");
      // An empty list counts as a failure of this server, before the write, so that it cannot
      // replace a filled catalogue file.
      if (converted.rows.size() == 0) {
        result = Failed(UpdateFailure::kNoStations);
        continue;
      }
      WriteFileAtomically(path, BuildStationFile(converted.rows));
      // Comes after the write because the built file's bytes are a temporary that is freed at the
      // end of that statement.
      GiveBackFreedMemory();
      return {UpdateFailure::kNone, {}, std::move(converted.rows)};
    } catch (const DirectoryDataError& error) {
      LogWarning("directory", AddressForLog(url) + ": " + error.what());
      result = Failed(UpdateFailure::kNotStationList);
    } catch (const FileError& error) {
      LogError("catalogue", error.what());
      // Another server would not help against a local file error, so this ends the loop, unlike an
      // unreadable answer.
      return Failed(UpdateFailure::kFile, 0, error.what());
    }
  }
  if (servers.empty()) LogWarning("directory", "no server to ask for stations");
  return result;
}

}  // namespace mv
