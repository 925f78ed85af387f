#include "catalogue/station_sort.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace mv {
namespace {

// Code page 1254 letters in Turkish alphabetical order, each as its small and capital form.
constexpr std::array<std::array<unsigned char, 2>, 35> kLetters{{
    {'a', 'A'},   {0xE2, 0xC2}, {'b', 'B'},   {'c', 'C'}, {0xE7, 0xC7}, {'d', 'D'},  {'e', 'E'},
    {'f', 'F'},   {'g', 'G'},   {0xF0, 0xD0}, {'h', 'H'}, {0xFD, 'I'},  {'i', 0xDD}, {0xEE, 0xCE},
    {'j', 'J'},   {'k', 'K'},   {'l', 'L'},   {'m', 'M'}, {'n', 'N'},   {'o', 'O'},  {0xF6, 0xD6},
    {'p', 'P'},   {'q', 'Q'},   {'r', 'R'},   {'s', 'S'}, {0xFE, 0xDE}, {'t', 'T'},  {'u', 'U'},
    {0xFB, 0xDB}, {0xFC, 0xDC}, {'v', 'V'},   {'w', 'W'}, {'x', 'X'},   {'y', 'Y'},  {'z', 'Z'},
}};

// The sort weight of every byte: non-letters by byte value, then the letters in order.
std::array<std::uint8_t, 256> MakeWeights() {
  std::array<bool, 256> letter{};
  for (const auto& pair : kLetters) letter[pair[0]] = letter[pair[1]] = true;
  std::array<std::uint8_t, 256> weights{};
  int next = 1;
  for (int byte = 0; byte < 256; ++byte) {
    if (!letter[static_cast<std::size_t>(byte)])
      weights[static_cast<std::size_t>(byte)] = static_cast<std::uint8_t>(next++);
  }
  for (const auto& pair : kLetters) {
    weights[pair[0]] = weights[pair[1]] = static_cast<std::uint8_t>(next++);
  }
  return weights;
}

const std::array<std::uint8_t, 256>& Weights() {
  static const std::array<std::uint8_t, 256> weights = MakeWeights();
  return weights;
}

std::uint8_t WeightOf(char byte) {
  return Weights()[static_cast<unsigned char>(byte)];
}

// The first eight weights packed so that comparing the numbers compares the texts' beginnings.
std::uint64_t PrefixKey(std::string_view text) {
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    key = (key << 8) | (i < text.size() ? WeightOf(text[i]) : 0u);
  }
  return key;
}

int CompareTexts(std::string_view a, std::string_view b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    std::uint8_t wa = WeightOf(a[i]);
    std::uint8_t wb = WeightOf(b[i]);
    if (wa != wb) return wa < wb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

struct Entry {
  std::uint64_t prefix;
  int position;
};

}  // namespace

void StationSorter::Rebuild(const StationRows& rows, StationField field) {
  std::vector<Entry> entries(static_cast<std::size_t>(rows.size()));
  for (int row = 0; row < rows.size(); ++row) {
    entries[static_cast<std::size_t>(row)] = {PrefixKey(rows.text(row, field)), row};
  }
  auto compare = [&](const Entry& a, const Entry& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix ? -1 : 1;
    return CompareTexts(rows.text(a.position, field), rows.text(b.position, field));
  };
  std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
    int c = compare(a, b);
    return c != 0 ? c < 0 : a.position < b.position;
  });
  m_order.resize(entries.size());
  m_rank.resize(entries.size());
  int rank = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0 && compare(entries[i - 1], entries[i]) != 0) ++rank;
    m_order[i] = entries[i].position;
    m_rank[static_cast<std::size_t>(entries[i].position)] = rank;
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
  std::vector<int> positionOfRow(static_cast<std::size_t>(rows.size()), -1);
  int count = table.visibleCount();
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
