#pragma once

#include <cstdint>
#include <vector>

#include "catalogue/station_fields.h"
#include "catalogue/station_table.h"

namespace mv {

enum class SortOrder { kAscending, kDescending };

// Sorts a table's visible rows by one text field, as a view sorted by that column shows them:
// Turkish alphabetical order without regard to letter case (the capital I sorts as the dotless
// ı), other characters before the letters; rows with equal texts keep their storage order in
// both directions. The table itself is not reordered.
class StationSorter {
 public:
  // The visible positions in sorted order. The order of every stored row is kept between calls
  // and reused while the table's rows are unchanged, so sorting again after a search costs one
  // pass over the rows.
  std::vector<int> Sort(const StationTable& table, StationField field, SortOrder order);

 private:
  void Rebuild(const StationRows& rows, StationField field);

  const StationTable* m_table = nullptr;
  std::uint64_t m_revision = 0;
  StationField m_field = StationField::kRadyoAdi;
  bool m_valid = false;
  // Every stored row in ascending order, and each row's rank (equal texts share one).
  std::vector<int> m_order;
  std::vector<int> m_rank;
};

}  // namespace mv
