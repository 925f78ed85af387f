/*
 * Finds a field by scanning kStationFields for its name, and gives the format widths of the two
 * tables.
 */
#include "catalogue/station_fields.h"

namespace mv {
namespace {

constexpr char FoldAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

}  // namespace

std::optional<StationField> FindStationField(std::string_view name) {
  for (std::size_t i = 0; i < kStationFields.size(); ++i) {
    // The index becomes the enum value, so the table must keep StationField's order: "url" matches
    // at 2, kUrl.
    if (SameNameIgnoringCase(kStationFields[i].name, name)) return static_cast<StationField>(i);
  }
  return std::nullopt;
}

StationShape CatalogueShape() {
  // Widths stand in StationField order; one left out at the end would silently be 0.
  return {{4, 40, 62, 60, 40, 4, 30, 15, 6, 30, 60, 20, 4, 4, 4}};
}

StationShape FavouritesShape() {
  return {{4, 40, 60, 60, 40, 4, 30, 15, 6, 30, 60, 20, 4, 4, 4}};
}

}  // namespace mv
