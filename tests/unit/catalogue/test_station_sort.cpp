/*
 * Checks the order a station list takes when it is sorted by one column. Each case lists its
 * stations in UTF-8, stores them as the rows of a catalogue table, builds a FieldOrder from those
 * rows and asks it for positions in one direction, which are turned back into names to compare.
 * Build is given the rows only, while Positions also gets the table and so follows the row filter
 * set on it. The last test relies on that: one order answers for the whole table and for a
 * filtered view of it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "catalogue/station_sort.h"
#include "lang/cp1254.h"

namespace mv {
namespace {

// A station as the sort sees it; the name labels it in the expected orders. A null field is
// missing.
struct Station {
  const char* name;
  const char* frequency = nullptr;
  const char* city = nullptr;
  // The directory's last check: 1 passed, 0 failed, -1 never checked (no such column).
  int check = -1;
};

// Rows are appended as listed, so the list's order is the storage order that ties fall back on.
std::unique_ptr<StationTable> Table(const std::vector<Station>& stations) {
  auto table = MakeCatalogueTable();
  StationRows stored(table->shape());
  for (const Station& station : stations) {
    StationRecord record;
    auto put = [&](StationField field, const char* utf8) {
      // A null field is skipped, not stored as empty text, so the cases can hold both kinds: among
      // the frequencies, station c has none and station g has an empty one.
      if (utf8 != nullptr) record.setText(field, Utf8ToCp1254(utf8), table->shape().width(field));
    };
    put(StationField::kRadyoAdi, station.name);
    put(StationField::kFrekans, station.frequency);
    put(StationField::kSehir, station.city);
    // A negative check leaves the field unset, so "never checked" is a row without a value and not
    // a row holding -1.
    if (station.check >= 0) record.setInteger(StationField::kSonKontrol, station.check);
    stored.append(record);
  }
  // The rows go in all at once because the catalogue table is read-only and refuses append.
  table->replaceRows(std::move(stored));
  return table;
}

// Positions count visible rows, so each is mapped to its storage row before the name is read: with
// rows 0 and 2 visible, position 1 is row 2.
std::vector<std::string> Names(const StationTable& table, const std::vector<int>& positions) {
  std::vector<std::string> names;
  for (int position : positions) {
    names.push_back(
        Cp1254ToUtf8(table.rows().text(table.visibleRow(position), StationField::kRadyoAdi)));
  }
  return names;
}

std::vector<std::string> Sorted(const StationTable& table, StationField field, SortOrder order) {
  return Names(table, FieldOrder::Build(table.rows(), field).value().Positions(table, order));
}

// Comma and point both serve as the decimal sign and words before the number are skipped. A text
// without a number gives no value instead of zero, which would sort as a real frequency.
TEST(FrequencyNumber, ReadsTheFirstNumber) {
  const std::pair<const char*, std::optional<double>> cases[] = {
      {"88.0", 88.0}, {"100.0", 100.0}, {"99,5", 99.5},     {"FM 101.2 MHz", 101.2},
      {"7", 7.0},     {"88.", 88.0},    {"", std::nullopt}, {"Internet", std::nullopt},
  };
  for (const auto& [text, number] : cases) EXPECT_EQ(FrequencyNumber(text), number) << text;
}

// What a header click shows: the column's order in both directions.
TEST(FieldOrder, SortsAColumnAsItsHeaderClickShowsIt) {
  using enum SortOrder;
  // The Turkish alphabet puts ı before İ and each of Ç, Ğ, Ö, Ş and Ü after its plain letter. So
  // "Ğ" comes after "Gül" although it is shorter, and "ılık" comes before "Işık" because l
  // precedes ş once case is ignored.
  const std::vector<Station> names = {{"Zeta"}, {"ılık"}, {"Ankara FM"}, {"İnci"}, {"Çamlıca"},
                                      {"cem"},  {"Işık"}, {"Öz"},        {"Oda"},  {"şen"},
                                      {"Sel"},  {"Ülke"}, {"Uçar"},      {"Gül"},  {"Ğ"}};
  // Runs of digits compare as whole numbers: 2 comes before 10, where comparing character by
  // character would put "Radyo 10" first.
  const std::vector<Station> numbered = {{"Radyo 10"}, {"radyo 2"}, {"Radyo 1"}, {"Radyo 1 FM"}};
  // Cities that collate equal (letter case only) keep storage order; missing is the empty text.
  const std::vector<Station> cities = {{"a", nullptr, "VAN"}, {"b", nullptr, "Bolu"},
                                       {"c", nullptr, "van"}, {"d", nullptr, ""},
                                       {"e", nullptr, "Van"}, {"f"}};
  // 88.0 and 88 are the same number, so b and f stay in storage order in both directions. The
  // missing c and the empty g share the last group.
  const std::vector<Station> frequencies = {
      {"a", "100.0"}, {"b", "88.0"},     {"c"},
      {"d", "99,5"},  {"e", "Net"},      {"f", "88"},
      {"g", ""},      {"h", "101.2 FM"}, {"i", "Internet"},
  };
  // Stations the directory found failing come after the working ones (checked or not).
  const std::vector<Station> checked = {
      {"Dead B", "90", nullptr, 0}, {"Alive C", "", nullptr, 1}, {"Unchecked A", "101"},
      {"Dead A", nullptr, nullptr, 0}, {"Alive A", "88", nullptr, 1}, {"Dead C", "Net", nullptr, 0},
  };
  struct Case {
    const char* what;
    const std::vector<Station>& stations;
    StationField field;
    SortOrder order;
    std::vector<std::string> expected;
  };
  // Descending is not ascending read backwards. Cities give d f b a c e one way and a c e b d f
  // the other: the groups swap, but ties inside each keep storage order. A failed check outranks
  // the frequency groups, so Alive C without a frequency still comes before Dead B at 90.
  const Case cases[] = {
      {"Turkish letters, case ignored",
       names,
       StationField::kRadyoAdi,
       kAscending,
       {"Ankara FM", "cem", "Çamlıca", "Gül", "Ğ", "ılık", "Işık", "İnci", "Oda", "Öz", "Sel",
        "şen", "Uçar", "Ülke", "Zeta"}},
      {"Turkish letters, descending",
       names,
       StationField::kRadyoAdi,
       kDescending,
       {"Zeta", "Ülke", "Uçar", "şen", "Sel", "Öz", "Oda", "İnci", "Işık", "ılık", "Ğ", "Gül",
        "Çamlıca", "cem", "Ankara FM"}},
      {"numbers by value",
       numbered,
       StationField::kRadyoAdi,
       kAscending,
       {"Radyo 1", "Radyo 1 FM", "radyo 2", "Radyo 10"}},
      {"ties in storage order, empty first",
       cities,
       StationField::kSehir,
       kAscending,
       {"d", "f", "b", "a", "c", "e"}},
      {"ties in storage order, empty last",
       cities,
       StationField::kSehir,
       kDescending,
       {"a", "c", "e", "b", "d", "f"}},
      {"frequencies by number, then texts, then none",
       frequencies,
       StationField::kFrekans,
       kAscending,
       {"b", "f", "d", "a", "h", "i", "e", "c", "g"}},
      {"descending keeps the stations without a frequency last",
       frequencies,
       StationField::kFrekans,
       kDescending,
       {"h", "a", "d", "b", "f", "e", "i", "c", "g"}},
      {"failing stations last",
       checked,
       StationField::kRadyoAdi,
       kAscending,
       {"Alive A", "Alive C", "Unchecked A", "Dead A", "Dead B", "Dead C"}},
      {"failing stations last, descending",
       checked,
       StationField::kRadyoAdi,
       kDescending,
       {"Unchecked A", "Alive C", "Alive A", "Dead C", "Dead B", "Dead A"}},
      {"failing stations last, by frequency with its own groups",
       checked,
       StationField::kFrekans,
       kAscending,
       {"Alive A", "Unchecked A", "Alive C", "Dead B", "Dead C", "Dead A"}},
      {"failing stations last, by frequency descending",
       checked,
       StationField::kFrekans,
       kDescending,
       {"Unchecked A", "Alive A", "Alive C", "Dead B", "Dead C", "Dead A"}},
  };
  for (const Case& c : cases) {
    auto table = Table(c.stations);
    EXPECT_EQ(Sorted(*table, c.field, c.order), c.expected) << c.what;
  }
}

TEST(FieldOrder, SortsOnlyTheVisibleRowsAndStopsWhenAsked) {
  auto table = Table({{"c"}, {"a"}, {"b"}});
  table->setRowFilter({0, 2});
  EXPECT_EQ(Sorted(*table, StationField::kRadyoAdi, SortOrder::kAscending),
            (std::vector<std::string>{"b", "c"}));
  // The stop is requested before Build starts, so the result does not depend on timing: no order
  // at all, not a partial one.
  std::stop_source stop;
  stop.request_stop();
  EXPECT_FALSE(FieldOrder::Build(table->rows(), StationField::kRadyoAdi, stop.get_token()));
}

// A search showing a few rows of many sorts them as the same view of all the rows would: by the
// text in both directions, equal texts in storage order, the groups of frequencies and of the
// failing stations kept.
TEST(FieldOrder, AFewVisibleRowsSortAsInTheWholeOrder) {
  // Names repeat every 5 rows, checks every 4 and frequencies every 7, so a combination comes back
  // only after 140 rows. "90.1" and "90,1" are equal numbers written differently.
  const char* frequencies[] = {"90.1", "", "Net", "88", "90,1", "Ağ", nullptr};
  std::vector<std::string> names;
  // Five names over 200 rows leave 40 rows to each, so storage order has many ties to settle. For
  // i from 0 to 4 the letters are a, c, e, b, d.
  for (int i = 0; i < 200; ++i) names.push_back(std::string(1, static_cast<char>('a' + i * 7 % 5)));
  std::vector<Station> stations;
  // The stations point into the strings of names, so names must be complete first: growing the
  // vector could move the strings and leave the pointers dangling.
  for (int i = 0; i < 200; ++i)
    stations.push_back({names[static_cast<std::size_t>(i)].c_str(), frequencies[i % 7], nullptr,
                        i % 4 == 0 ? 0 : i % 4 == 1 ? 1 : -1});
  auto table = Table(stations);
  // This list has to stay ascending and without duplicates. The filter shows rows in storage
  // order, and only then is an index in this list also the visible position.
  const std::vector<int> shown{3, 4, 9, 10, 17, 18, 60, 61, 62, 150, 199};
  for (StationField field : {StationField::kRadyoAdi, StationField::kFrekans}) {
    const FieldOrder order = FieldOrder::Build(table->rows(), field).value();
    for (SortOrder direction : {SortOrder::kAscending, SortOrder::kDescending}) {
      table->clearRowFilter();
      std::vector<int> expected;
      // Without a filter a position is the storage row itself. Dropping the rows not shown and
      // renumbering the rest, row 9 becoming 2, gives what the filtered view must return.
      for (int position : order.Positions(*table, direction)) {
        auto at = std::find(shown.begin(), shown.end(), position);
        if (at != shown.end()) expected.push_back(static_cast<int>(at - shown.begin()));
      }
      table->setRowFilter(shown);
      EXPECT_EQ(order.Positions(*table, direction), expected);
    }
  }
}

}  // namespace
}  // namespace mv
