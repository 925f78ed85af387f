#pragma once

#include <string_view>
#include <vector>

#include "catalogue/station_table.h"

namespace mv {

// Storage row numbers, in storage order, of every row (whatever the filter) whose RADYOADI,
// SEHIR or YAYINTARZI contains `utf8Text`, both in their search form (FoldForSearch). A missing
// field never contains the text; the empty text matches nothing. Throws TableError when the
// table is closed.
std::vector<int> FindStations(const StationTable& table, std::string_view utf8Text);

// The search box's change: the empty text switches the filter off; any other text filters the
// table to the matching rows (possibly none), with the views detached while it runs. A closed
// table stays closed and empty.
void ApplySearch(StationTable& table, std::string_view utf8Text);

}  // namespace mv
