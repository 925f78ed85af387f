/*
 * Sorts in two steps: Rebuild puts every stored row in ascending order by one field and gives each
 * a rank, then Sort picks the visible rows out of that order for either direction. The field, the
 * table and its revision decide whether the kept order still holds, so a change of direction or of
 * the filter alone does not rebuild it. m_order is indexed by place and holds storage rows, while
 * m_rank is indexed by storage row.
 */
#include "catalogue/station_sort.h"

#include <algorithm>
#include <compare>
#include <cstdint>
#include <string_view>
#include <utility>

namespace mv {
namespace {

}  // namespace

// Skips to the first digit, then reads the whole digits and at most one fraction, after a point or
// comma that a digit follows: "FM 99,5" gives 99 + 5 * 0.1 = 99.5, and "88." gives 88.
std::optional<double> FrequencyNumber(std::string_view text) {
  std::size_t i = 0;
  auto digit = [&](std::size_t at) { return at < text.size() && text[at] >= '0' && text[at] <= '9'; };
  while (i < text.size() && !digit(i)) ++i;
  if (i == text.size()) return std::nullopt;
  double value = 0;
  for (; digit(i); ++i) value = value * 10 + (text[i] - '0');
  if (i < text.size() && (text[i] == '.' || text[i] == ',') && digit(i + 1)) {
    double scale = 1;
    for (++i; digit(i); ++i) value += (text[i] - '0') * (scale /= 10);
  }
  return value;
}

StationSorter::StationSorter(TextRanking rankTexts) : m_rankTexts(std::move(rankTexts)) {}

void StationSorter::Rebuild(const StationRows& rows, StationField field) {
  // Each row's key: texts with a frequency number first, by that number; then the ranking.
  struct Key {
    // The members are compared in this order: false sorts before true, which puts the numbers
    // first, and rank only separates texts without one. number is never NaN, so any two keys can
    // be ordered, which stable_sort needs.
    bool text;
    double number;
    int rank;
    bool operator==(const Key&) const = default;
    auto operator<=>(const Key&) const = default;
  };
  const auto count = static_cast<std::size_t>(rows.size());
  std::vector<Key> keys(count, Key{true, 0, 0});
  std::vector<std::string_view> ranked;
  std::vector<int> rankedRows;
  for (int row = 0; row < rows.size(); ++row) {
    std::string_view text = rows.text(row, field);
    std::optional<double> number =
        field == StationField::kFrekans ? FrequencyNumber(text) : std::nullopt;
    if (number) {
      keys[static_cast<std::size_t>(row)] = {false, *number, 0};
    } else {
      ranked.push_back(text);
      rankedRows.push_back(row);
    }
  }
  // Must return one rank for each text given, in the same order, as ranks is read by the index
  // into rankedRows.
  std::vector<int> ranks = m_rankTexts(ranked);
  for (std::size_t i = 0; i < rankedRows.size(); ++i) {
    keys[static_cast<std::size_t>(rankedRows[i])].rank = ranks[i];
  }
  m_order.resize(count);
  for (std::size_t i = 0; i < count; ++i) m_order[i] = static_cast<int>(i);
  std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
    return keys[static_cast<std::size_t>(a)] < keys[static_cast<std::size_t>(b)];
  });
  m_rank.resize(count);
  int rank = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const auto row = static_cast<std::size_t>(m_order[i]);
    // Keys 88, 88 and 99.5 get the ranks 0, 0 and 1.
    if (i > 0 && !(keys[static_cast<std::size_t>(m_order[i - 1])] == keys[row])) ++rank;
    m_rank[row] = rank;
  }
}

std::vector<int> StationSorter::Sort(const StationTable& table, StationField field,
                                     SortOrder order) {
  const StationRows& rows = table.rows();
  if (!m_valid || field != m_field || &table != m_table || table.revision() != m_revision) {
    Rebuild(rows, field);
    m_field = field;
    m_table = &table;
    m_revision = table.revision();
    m_valid = true;
  }
  int count = table.visibleCount();
  // A search that shows a few rows sorts just those by their kept ranks; equal ones keep their
  // storage order, which is their positions' order, as the pass over every row gives them.
  if (static_cast<std::size_t>(count) * 32 < m_order.size()) {
    const bool descending = order == SortOrder::kDescending;
    std::vector<std::pair<int, int>> keyed(static_cast<std::size_t>(count));
    for (int position = 0; position < count; ++position) {
      int rank = m_rank[static_cast<std::size_t>(table.visibleRow(position))];
      // Negating the rank reverses the groups but not the positions within them: ranks 0, 0, 1 at
      // positions 0, 1, 2 sort descending as 2, 0, 1.
      keyed[static_cast<std::size_t>(position)] = {descending ? -rank : rank, position};
    }
    std::sort(keyed.begin(), keyed.end());
    std::vector<int> positions;
    positions.reserve(keyed.size());
    for (const auto& [rank, position] : keyed) positions.push_back(position);
    return positions;
  }
  // Turned round so that a walk over m_order can ask where a row is shown; -1 marks a row the
  // filter hides.
  std::vector<int> positionOfRow(static_cast<std::size_t>(rows.size()), -1);
  for (int position = 0; position < count; ++position) {
    positionOfRow[static_cast<std::size_t>(table.visibleRow(position))] = position;
  }
  std::vector<int> positions;
  positions.reserve(static_cast<std::size_t>(count));
  auto take = [&](std::size_t i) {
    int position = positionOfRow[static_cast<std::size_t>(m_order[i])];
    if (position >= 0) positions.push_back(position);
  };
  if (order == SortOrder::kAscending) {
    for (std::size_t i = 0; i < m_order.size(); ++i) take(i);
    return positions;
  }
  // Descending: the groups of equal texts from the last, each in storage order.
  std::size_t end = m_order.size();
  while (end > 0) {
    std::size_t begin = end - 1;
    int rank = m_rank[static_cast<std::size_t>(m_order[begin])];
    while (begin > 0 && m_rank[static_cast<std::size_t>(m_order[begin - 1])] == rank) --begin;
    for (std::size_t i = begin; i < end; ++i) take(i);
    end = begin;
  }
  return positions;
}

}  // namespace mv
