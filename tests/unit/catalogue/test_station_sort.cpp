/*
 * Checks the order in which stations are listed when sorted by a column. StationSorter is given a
 * function that ranks texts, here a plain byte ranking so that results don't depend on the
 * system's language. It returns positions in the table's current view, which Names turns back into
 * station names for comparison. Frequencies are the special case, ordered by the number found in
 * the text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "catalogue/station_sort.h"

namespace mv {
namespace {

// Byte order stands in for the window's collation.
std::vector<int> RankByBytes(const std::vector<std::string_view>& texts) {
  std::map<std::string_view, int> ranks;
  // The lookup alone inserts the text, so duplicates collapse into one entry and share a rank. For
  // "b", "a", "b" the map numbers a as 0 and b as 1, and the result is 1, 0, 1.
  for (std::string_view text : texts) ranks[text];
  int next = 0;
  for (auto& [text, rank] : ranks) rank = next++;
  std::vector<int> result;
  for (std::string_view text : texts) result.push_back(ranks[text]);
  return result;
}

std::unique_ptr<StationTable> Table(const std::vector<std::pair<std::string, std::string>>& rows) {
  auto table = MakeCatalogueTable();
  StationRows stored(table->shape());
  for (const auto& [name, frequency] : rows) {
    StationRecord record;
    record.setText(StationField::kRadyoAdi, name, 40);
    // An empty frequency is left out of the record, so that row's field is missing rather than an
    // empty text.
    if (!frequency.empty()) record.setText(StationField::kFrekans, frequency, 10);
    stored.append(record);
  }
  table->replaceRows(std::move(stored));
  return table;
}

std::vector<std::string> Names(const StationTable& table, const std::vector<int>& positions) {
  std::vector<std::string> names;
  for (int position : positions) {
    // Positions count the visible rows, so under a filter they must be translated to storage rows
    // before the text is read.
    names.emplace_back(table.rows().text(table.visibleRow(position), StationField::kRadyoAdi));
  }
  return names;
}

TEST(FrequencyNumber, ReadsTheFirstNumber) {
  const std::pair<const char*, std::optional<double>> cases[] = {
      {"88.0", 88.0},   {"100.0", 100.0}, {"99,5", 99.5}, {"FM 101.2 MHz", 101.2},
      {"7", 7.0},       {"88.", 88.0},    {"", std::nullopt}, {"Internet", std::nullopt},
  };
  for (const auto& [text, number] : cases) EXPECT_EQ(FrequencyNumber(text), number) << text;
}

TEST(StationSorter, FrequenciesByNumberTextsAfterThem) {
  auto table = Table({{"a", "100.0"}, {"b", "88.0"}, {"c", ""}, {"d", "99,5"}, {"e", "Net"},
                      {"f", "88"}, {"g", "101.2 FM"}});
  StationSorter sorter(RankByBytes);
  // As plain text "100.0" would come before "88.0". Rows c and e have no number and follow the
  // numbered ones by text rank, the missing text before "Net".
  EXPECT_EQ(Names(*table, sorter.Sort(*table, StationField::kFrekans, SortOrder::kAscending)),
            (std::vector<std::string>{"b", "f", "d", "a", "g", "c", "e"}));
  // Descending keeps rows that sort equal (88.0 and 88) in storage order.
  EXPECT_EQ(Names(*table, sorter.Sort(*table, StationField::kFrekans, SortOrder::kDescending)),
            (std::vector<std::string>{"e", "c", "g", "a", "d", "b", "f"}));
  // Names sort by the ranking, never by number.
  EXPECT_EQ(Names(*table, sorter.Sort(*table, StationField::kRadyoAdi, SortOrder::kAscending)),
            (std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g"}));
}

TEST(StationSorter, SortsOnlyTheVisibleRowsAndFollowsChangedTexts) {
  auto table = Table({{"c", "3"}, {"a", "1"}, {"b", "2"}});
  StationSorter sorter(RankByBytes);
  // The view is now c and b at positions 0 and 1, and sorting it gives 1, 0.
  table->setRowFilter({0, 2});
  EXPECT_EQ(Names(*table, sorter.Sort(*table, StationField::kRadyoAdi, SortOrder::kAscending)),
            (std::vector<std::string>{"b", "c"}));
  table->clearRowFilter();
  // The same sorter gets a table of equal size in which a has become z. Ranks kept from the first
  // table would still put that row first.
  auto changed = Table({{"c", "3"}, {"z", "1"}, {"b", "2"}});
  EXPECT_EQ(Names(*changed, sorter.Sort(*changed, StationField::kRadyoAdi, SortOrder::kAscending)),
            (std::vector<std::string>{"b", "c", "z"}));
}

// A search showing a few rows of many sorts them as the same view of all the rows would: by the
// text in both directions, equal texts in storage order.
TEST(StationSorter, AFewVisibleRowsSortAsInTheWholeOrder) {
  std::vector<std::pair<std::string, std::string>> rows;
  for (int i = 0; i < 200; ++i) {
    // The letters repeat as a, c, e, b, d, giving 40 rows of each, so the order of equal texts
    // matters throughout.
    rows.emplace_back(std::string(1, static_cast<char>('a' + i * 7 % 5)), "");
  }
  auto table = Table(rows);
  StationSorter sorter(RankByBytes);
  for (SortOrder order : {SortOrder::kAscending, SortOrder::kDescending}) {
    // Without a filter a position equals the storage row, which allows looking it up in the shown
    // rows below.
    const std::vector<int> all = sorter.Sort(*table, StationField::kRadyoAdi, order);
    const std::vector<int> shown{3, 4, 9, 10, 17, 18, 60, 61, 62, 150, 199};
    table->setRowFilter(shown);
    std::vector<int> expected;
    for (int position : all) {
      auto at = std::find(shown.begin(), shown.end(), position);
      // The list of shown rows is ascending, so an index in it is the position in the filtered
      // view: row 9 stands at position 2.
      if (at != shown.end()) expected.push_back(static_cast<int>(at - shown.begin()));
    }
    EXPECT_EQ(sorter.Sort(*table, StationField::kRadyoAdi, order), expected);
    // The next direction needs the order of the whole table again.
    table->clearRowFilter();
  }
}

}  // namespace
}  // namespace mv
