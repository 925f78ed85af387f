#include "catalogue/station_search.h"

#include "catalogue/search_index.h"
#include "lang/cp1254.h"

namespace mv {

std::vector<int> FindStations(const StationTable& table, std::string_view utf8Text) {
  if (!table.isOpen()) {
    throw TableError(table.name() + ": Cannot perform this operation on a closed dataset");
  }
  return table.searchIndex().find(FoldForSearch(Utf8ToCp1254(utf8Text)));
}

void ApplySearch(StationTable& table, std::string_view utf8Text) {
  // Before any catalogue exists there is nothing to find and nothing to show.
  if (utf8Text.empty() || !table.isOpen()) {
    table.clearRowFilter();
    return;
  }
  DetachedViews detached(table);
  table.clearRowFilter();
  table.setRowFilter(FindStations(table, utf8Text));
}

}  // namespace mv
