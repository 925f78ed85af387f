#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "catalogue/directory_stations.h"
#include "catalogue/station_file.h"

// Reads any bytes as a directory answer, whole and in pieces: both give the same rows or both
// refuse, and the rows survive a write and a read of the station file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string whole;
  std::string cut;
  try {
    whole = mv::BuildStationFile(
        mv::ConvertDirectoryStations(bytes, mv::CatalogueShape(), mv::ScrambleKeys{}, {}, 1).rows);
  } catch (const mv::DirectoryDataError&) {
    whole = "refused";
  }
  try {
    cut = mv::BuildStationFile(
        mv::ConvertDirectoryStations(bytes, mv::CatalogueShape(), mv::ScrambleKeys{}, {}, 3).rows);
  } catch (const mv::DirectoryDataError&) {
    cut = "refused";
  }
  if (whole != cut) std::abort();
  if (whole != "refused" &&
      mv::BuildStationFile(mv::ParseStationFile(whole, mv::CatalogueShape())) != whole) {
    std::abort();
  }
  return 0;
}
