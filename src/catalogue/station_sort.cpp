/*
 * Sorts station rows by one text field once and serves both directions from the result. Build
 * gives each stored row a rank, numbering the working stations first and the failing ones on from
 * there, then places the rows with a counting sort. Positions turns that order into the visible
 * positions of a table, whose filter may hide rows. The group boundaries kept beside the ranks let
 * a descending order reverse each group by itself while the groups stay in place.
 */
#include "catalogue/station_sort.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "catalogue/turkish_collation.h"

namespace mv {

std::optional<double> FrequencyNumber(std::string_view text) {
  std::size_t i = 0;
  auto digit = [&](std::size_t at) {
    return at < text.size() && text[at] >= '0' && text[at] <= '9';
  };
  while (i < text.size() && !digit(i)) ++i;
  if (i == text.size()) return std::nullopt;
  double value = 0;
  for (; digit(i); ++i) value = value * 10 + (text[i] - '0');
  // A separator counts only with a digit after it, so "88." gives 88. For "100,5 MHz" value is 100
  // here and the 5 is added at a scale of 0.1, giving 100.5; a second decimal would add
  // hundredths.
  if (i < text.size() && (text[i] == '.' || text[i] == ',') && digit(i + 1)) {
    double scale = 1;
    for (++i; digit(i); ++i) value += (text[i] - '0') * (scale /= 10);
  }
  return value;
}

bool FailedLastCheck(const StationRows& rows, int row) {
  // integer() gives 0 for a missing value as well, so has() must come first to keep rows without
  // the column out.
  return rows.has(row, StationField::kSonKontrol) &&
         rows.integer(row, StationField::kSonKontrol) == 0;
}

std::optional<FieldOrder> FieldOrder::Build(const StationRows& rows, StationField field,
                                            std::stop_token stop) {
  const auto count = static_cast<std::size_t>(rows.size());
  const bool frequency = field == StationField::kFrekans;
  FieldOrder result;
  result.m_field = field;
  result.m_rank.assign(count, 0);
  // The working stations, then those the directory found failing: each its own run of groups.
  std::vector<int> working;
  std::vector<int> failing;
  working.reserve(count);
  for (int row = 0; row < rows.size(); ++row) {
    (FailedLastCheck(rows, row) ? failing : working).push_back(row);
  }
  int ranks = 0;
  // ranks runs on from the first pass into the second, which puts the failing rows behind all
  // working ones.
  for (const std::vector<int>* kind : {&working, &failing}) {
    // Frequencies fall into numbers, other texts and none; every other field is texts alone.
    std::vector<std::pair<double, int>> numbers;
    // Views into the rows' own storage, valid only while nobody changes the rows.
    std::vector<std::string_view> texts;
    std::vector<int> textRows;
    std::vector<int> withoutFrequency;
    if (!frequency) {
      texts.reserve(kind->size());
      textRows.reserve(kind->size());
    }
    for (int row : *kind) {
      std::string_view text = rows.text(row, field);
      if (frequency) {
        if (text.empty()) {
          withoutFrequency.push_back(row);
          continue;
        }
        if (std::optional<double> number = FrequencyNumber(text)) {
          numbers.emplace_back(*number, row);
          continue;
        }
      }
      texts.push_back(text);
      textRows.push_back(row);
    }
    if (frequency) {
      result.m_groupRanks.push_back(ranks);
      // From ranks 0, the numbers 88, 88 and 99.5 get ranks 0, 0 and 1; the step after the loop
      // then leaves 2 for the next group.
      std::sort(numbers.begin(), numbers.end());
      for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0 && numbers[i].first != numbers[i - 1].first) ++ranks;
        result.m_rank[static_cast<std::size_t>(numbers[i].second)] = ranks;
      }
      if (!numbers.empty()) ++ranks;
    }
    result.m_groupRanks.push_back(ranks);
    std::optional<std::vector<int>> textRanks = RankInTurkish(texts, stop);
    if (!textRanks) return std::nullopt;
    int textRankCount = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const int rank = (*textRanks)[i];
      result.m_rank[static_cast<std::size_t>(textRows[i])] = ranks + rank;
      // Texts may share a rank, so the ranks used up are the highest plus one, not the number of
      // texts.
      textRankCount = std::max(textRankCount, rank + 1);
    }
    ranks += textRankCount;
    if (frequency) {
      result.m_groupRanks.push_back(ranks);
      for (int row : withoutFrequency) result.m_rank[static_cast<std::size_t>(row)] = ranks;
      if (!withoutFrequency.empty()) ++ranks;
    }
  }
  // A closing entry, one past the last rank, gives mirrored() and Positions the end of the last
  // group.
  result.m_groupRanks.push_back(ranks);

  // Rows by rank, each rank's rows in storage order: a counting sort.
  std::vector<std::size_t> next(static_cast<std::size_t>(ranks) + 1, 0);
  // Counting each rank one place up lets the sums below turn next[rank] into the rank's first
  // index: ranks 1, 0, 1 give 0, 1, 3, and the rows are placed as 1, 0, 2.
  for (int rank : result.m_rank) ++next[static_cast<std::size_t>(rank) + 1];
  for (std::size_t rank = 1; rank < next.size(); ++rank) next[rank] += next[rank - 1];
  // Must be read before the placing loop, which moves the entries of next forward.
  for (int rank : result.m_groupRanks) {
    result.m_groupStarts.push_back(next[static_cast<std::size_t>(rank)]);
  }
  result.m_order.resize(count);
  for (std::size_t row = 0; row < count; ++row) {
    result.m_order[next[static_cast<std::size_t>(result.m_rank[row])]++] = static_cast<int>(row);
  }
  return result;
}

int FieldOrder::mirrored(int rank) const {
  // The last group starting at or before the rank; groups without rows start where the next does.
  auto after = std::upper_bound(m_groupRanks.begin(), m_groupRanks.end(), rank);
  // With group ranks 0, 2, 2, 5, rank 3 lies in the group from 2 to 4 and stays 3, while rank 2
  // becomes 4.
  const int first = *(after - 1);
  const int last = *after - 1;
  return first + last - rank;
}

std::vector<int> FieldOrder::Positions(const StationTable& table, SortOrder order) const {
  const StationRows& rows = table.rows();
  if (static_cast<std::size_t>(rows.size()) != m_order.size()) {
    throw std::invalid_argument("the order of other rows");
  }
  const bool descending = order == SortOrder::kDescending;
  const int count = table.visibleCount();
  // A search that shows a few rows sorts just those by their kept ranks; equal ones keep their
  // storage order, which is their positions' order, as the pass over every row gives them.
  if (static_cast<std::size_t>(count) * 32 < m_order.size()) {
    // With 100,000 stored rows this path serves up to 3,124 visible ones.
    std::vector<std::pair<int, int>> keyed(static_cast<std::size_t>(count));
    for (int position = 0; position < count; ++position) {
      int rank = m_rank[static_cast<std::size_t>(table.visibleRow(position))];
      keyed[static_cast<std::size_t>(position)] = {descending ? mirrored(rank) : rank, position};
    }
    std::sort(keyed.begin(), keyed.end());
    std::vector<int> positions;
    positions.reserve(keyed.size());
    for (const auto& [rank, position] : keyed) positions.push_back(position);
    return positions;
  }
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
  if (!descending) {
    for (std::size_t i = 0; i < m_order.size(); ++i) take(i);
    return positions;
  }
  // Descending: group by group, the runs of equal rows from the group's last, each run in
  // storage order.
  auto rankAt = [&](std::size_t i) { return m_rank[static_cast<std::size_t>(m_order[i])]; };
  for (std::size_t group = 0; group + 1 < m_groupStarts.size(); ++group) {
    const std::size_t start = m_groupStarts[group];
    std::size_t end = m_groupStarts[group + 1];
    // A group with ranks 0, 0, 1, 2 is taken at index 3, then 2, then 0 and 1.
    while (end > start) {
      std::size_t begin = end - 1;
      const int rank = rankAt(begin);
      while (begin > start && rankAt(begin - 1) == rank) --begin;
      for (std::size_t i = begin; i < end; ++i) take(i);
      end = begin;
    }
  }
  return positions;
}

}  // namespace mv
