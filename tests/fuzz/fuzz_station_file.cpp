#include "catalogue/station_file.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/search_index.h"

namespace {

// The rows whose searched fields contain `folded`, by a plain scan.
std::vector<int> PlainSearch(const mv::StationRows& rows, const std::string& folded) {
  std::vector<int> matches;
  for (int row = 0; row < rows.size(); ++row) {
    for (mv::StationField field :
         {mv::StationField::kRadyoAdi, mv::StationField::kSehir, mv::StationField::kYayinTarzi}) {
      if (mv::FoldForSearch(rows.text(row, field)).find(folded) != std::string::npos) {
        matches.push_back(row);
        break;
      }
    }
  }
  return matches;
}

}  // namespace

// Parses any bytes into both table shapes; whatever was read must survive a write and a second
// read unchanged, and the search must agree with a plain scan.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const mv::StationShape& shape : {mv::CatalogueShape(), mv::FavouritesShape()}) {
    try {
      mv::StationRows rows = mv::ParseStationFile(bytes, shape);
      std::string written = mv::BuildStationFile(rows);
      if (mv::BuildStationFile(mv::ParseStationFile(written, shape)) != written) std::abort();
      std::string needle = mv::FoldForSearch(bytes.substr(size / 2, 1 + size % 3));
      if (!needle.empty() && needle.find('\0') == std::string::npos &&
          mv::SearchIndex(rows).find(needle) != PlainSearch(rows, needle)) {
        std::abort();
      }
    } catch (const mv::StationDataError&) {
    }
  }
  return 0;
}
