#pragma once

#include <cstddef>
#include <optional>
#include <stop_token>
#include <string_view>
#include <vector>

#include "catalogue/station_fields.h"
#include "catalogue/station_rows.h"
#include "catalogue/station_table.h"

namespace mv {

enum class SortOrder { kAscending, kDescending };

// The number a frequency text starts with ("88.0", "100,5 MHz", "FM 99.5"), if it has one.
std::optional<double> FrequencyNumber(std::string_view text);

// Whether the directory's last check of a row's stream failed (SONKONTROL 0; a row without the
// column passed, or was never checked).
bool FailedLastCheck(const StationRows& rows, int row);

// Every stored row of some rows in the order of one text field, as a view sorted by that column
// shows them: the working stations first and those that failed the directory's last check
// after them, in both directions; within each, texts in Turkish alphabetical order
// (RankInTurkish); frequencies by their number, then the texts without one, then the rows
// without a frequency, these two groups last in both directions. Rows that sort equal keep their
// storage order in both directions.
class FieldOrder {
 public:
  // Orders `rows` by `field`; none once `stop` is requested. Only reads `rows`, so it may run on
  // a thread of its own while nobody changes them.
  static std::optional<FieldOrder> Build(const StationRows& rows, StationField field,
                                         std::stop_token stop = {});

  StationField field() const { return m_field; }

  // The visible positions of `table`, whose stored rows are the ones this order was built from,
  // in this order: one pass over the rows, or a sort of the visible ones when a search shows
  // few of them.
  std::vector<int> Positions(const StationTable& table, SortOrder order) const;

 private:
  // Within the group of ranks it lies in, a rank counted from the group's other end: what a
  // descending sort orders by.
  int mirrored(int rank) const;

  StationField m_field = StationField::kRadyoAdi;
  // Every stored row in ascending order, and each row's rank (rows that sort equal share one).
  std::vector<int> m_order;
  std::vector<int> m_rank;
  // The groups of ranks, in the order they keep in both directions: the first rank of each and,
  // parallel, where its rows start in m_order.
  std::vector<int> m_groupRanks;
  std::vector<std::size_t> m_groupStarts;
};

}  // namespace mv
