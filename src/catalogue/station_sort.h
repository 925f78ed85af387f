#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "catalogue/station_fields.h"
#include "catalogue/station_table.h"

namespace mv {

enum class SortOrder { kAscending, kDescending };

// The order of some code page 1254 texts in the user's language: each text's rank, 0 for the
// first, equal texts sharing one. The window supplies its collation.
using TextRanking = std::function<std::vector<int>(const std::vector<std::string_view>& texts)>;

// The number a frequency text starts with ("88.0", "100,5 MHz", "FM 99.5"), if it has one.
std::optional<double> FrequencyNumber(std::string_view text);

// Sorts a table's visible rows by one text field, as a view sorted by that column shows them:
// texts by the injected ranking, the frequency by its number (texts without one after every
// number, by the ranking); rows that sort equal keep their storage order in both directions.
// The table itself is not reordered.
class StationSorter {
 public:
  explicit StationSorter(TextRanking rankTexts);

  // The visible positions in sorted order. The order of every stored row is kept between calls
  // and reused while the table's rows are unchanged, so sorting again after a search costs one
  // pass over the rows.
  std::vector<int> Sort(const StationTable& table, StationField field, SortOrder order);

 private:
  void Rebuild(const StationRows& rows, StationField field);

  TextRanking m_rankTexts;
  const StationTable* m_table = nullptr;
  std::uint64_t m_revision = 0;
  StationField m_field = StationField::kRadyoAdi;
  bool m_valid = false;
  // Every stored row in ascending order, and each row's rank (rows that sort equal share one).
  std::vector<int> m_order;
  std::vector<int> m_rank;
};

}  // namespace mv
