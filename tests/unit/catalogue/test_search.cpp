#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/station_search.h"
#include "lang/cp1254.h"

namespace mv {
namespace {

struct Station {
  std::optional<std::string> name, city, genre;  // UTF-8
};

std::unique_ptr<StationTable> Catalogue(const std::vector<Station>& stations) {
  auto table = MakeCatalogueTable();
  StationRows rows(table->shape());
  for (const Station& s : stations) {
    StationRecord record;
    auto put = [&](StationField field, const std::optional<std::string>& text) {
      if (text) record.setText(field, Utf8ToCp1254(*text), 40);
    };
    put(StationField::kRadyoAdi, s.name);
    put(StationField::kSehir, s.city);
    put(StationField::kYayinTarzi, s.genre);
    rows.append(record);
  }
  table->replaceRows(std::move(rows));
  return table;
}

const std::vector<Station> kStations = {
    {"Radyo FM", "ISTANBUL", "Pop"},             // 0
    {"Kral Fm", "İSTANBUL", std::nullopt},       // 1
    {"Süper", "İstanbul", "fM Hits"},            // 2
    {"Ankara Radyo", "istanbul", "Türk Halk"},   // 3
    {std::nullopt, std::nullopt, std::nullopt},  // 4
    {"Radyo Türk ", "Ankara", ""},               // 5
    {"Anadolu", "Sivas", "TÜRK POP"},            // 6
    {"ıı", "Iğdır", "Ilık"},                     // 7
};

TEST(StationSearch, OnlyAsciiLettersFold) {
  auto table = Catalogue(kStations);
  struct Case {
    const char* text;
    std::vector<int> rows;
  } cases[] = {
      {"fm", {0, 1, 2}},    {"FM", {0, 1, 2}},
      {"istanbul", {0, 3}}, {"ISTANBUL", {0, 3}},
      {"İstanbul", {1, 2}}, {"İSTANBUL", {1, 2}},
      {"türk", {3, 5}},     {"TÜRK", {6}},
      {"radyo ", {0, 5}},   {"i", {0, 2, 3, 6, 7}},
      {"ı", {7}},           {"iğ", {7}},
      {"xyz", {}},          {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(FindStations(*table, c.text), c.rows) << c.text;
}

// Matches that start, end or straddle anywhere in the sixteen-byte blocks the search scans.
TEST(StationSearch, AgreesWithAPlainScanAtEveryOffset) {
  std::vector<Station> stations;
  for (int i = 0; i < 120; ++i) {
    std::string pad(static_cast<std::size_t>(i % 37), 'x');
    stations.push_back({pad + "Kral FM" + pad.substr(0, i % 5), i % 3 ? "fmx" : "",
                        i % 7 ? std::optional<std::string>(pad + "F") : std::nullopt});
  }
  auto table = Catalogue(stations);
  for (std::string text : {"f", "fm", "l f", "ral fm", "xf", "xxxxxxxxxxxxxxxxxxk", "mx", "mf"}) {
    std::vector<int> expected;
    for (int row = 0; row < table->rows().size(); ++row) {
      for (StationField field :
           {StationField::kRadyoAdi, StationField::kSehir, StationField::kYayinTarzi}) {
        std::string folded(table->rows().text(row, field));
        for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (folded.find(text) != std::string::npos) {
          expected.push_back(row);
          break;
        }
      }
    }
    EXPECT_EQ(FindStations(*table, text), expected) << text;
  }
}

TEST(StationSearch, FiltersTheCatalogueAndClearsWithTheEmptyText) {
  auto table = Catalogue(kStations);
  ApplySearch(*table, "ankara");
  EXPECT_TRUE(table->isFiltered());
  EXPECT_EQ(table->visibleCount(), 2);
  EXPECT_EQ(table->textUtf8("RADYOADI"), "Ankara Radyo");
  ApplySearch(*table, "ankaraX");
  EXPECT_TRUE(table->isEmpty());
  ApplySearch(*table, "");
  EXPECT_FALSE(table->isFiltered());
  EXPECT_EQ(table->visibleCount(), 8);
  EXPECT_EQ(table->currentPosition(), 0);
}

TEST(StationSearch, ClosedCatalogueFailsAndReattachesTheViews) {
  auto table = MakeCatalogueTable();
  struct Counter : TableObserver {
    void tableReset() override { ++resets; }
    int resets = 0;
  } counter;
  table->addObserver(&counter);
  try {
    ApplySearch(*table, "a");
    FAIL() << "no error";
  } catch (const TableError& e) {
    EXPECT_STREQ(e.what(), "QRadyolar: Cannot perform this operation on a closed dataset");
  }
  EXPECT_EQ(counter.resets, 1);
  EXPECT_NO_THROW(ApplySearch(*table, ""));
}

}  // namespace
}  // namespace mv
