/*
 * Copies the installed starter catalogue into place when no catalogue exists, reporting failure
 * only through the result.
 */
#include "app/starter_catalogue.h"

#include <filesystem>
#include <system_error>

#include "base/file_io.h"
#include "catalogue/station_file.h"

namespace mv {

bool PlaceStarterCatalogue(const ProgramPaths& paths) {
  const std::string starter = paths.StarterCatalogueFile();
  std::error_code ec;
  // An error while looking for the catalogue also prevents the copy, because one may exist.
  if (starter.empty() || std::filesystem::exists(paths.CatalogueFile(), ec) || ec ||
      !std::filesystem::is_regular_file(starter, ec)) {
    return false;
  }
  try {
    WriteFileAtomically(paths.CatalogueFile(), ReadWholeFile(starter, kStationFileLimit));
  } catch (const FileError&) {
    return false;
  }
  return true;
}

}  // namespace mv
