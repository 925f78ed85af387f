/*
 * Checks the catalogue's text search on two levels: FindStations, which returns matching row
 * numbers, and ApplySearch, which narrows the table's visible rows to them. UTF-8 station lists
 * are turned into 1254 rows and put into a catalogue table, and the search then runs over name,
 * city and genre. Small lists pin the letter folding, while generated ones compare the result with
 * a naive scan and push the number of distinct cities past 65536.
 */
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

// Putting the rows in also opens the table. A nullopt is never set on the record, so that field
// stays missing instead of becoming an empty text.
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
    {"Şanlıurfa FM", "Şanlıurfa", "Çağ"},        // 8
    {"Radyo Öğüş", "Muğla", "Halk"},             // 9
};

// Letters compare without case and Turkish letters as their plain Latin ones, on both sides.
TEST(StationSearch, TurkishLettersAndCaseFold) {
  auto table = Catalogue(kStations);
  const std::vector<int> istanbul{0, 1, 2, 3};
  // Dotted and dotless i fold together, so Sivas (6), Iğdır (7) and Şanlıurfa (8) join the four
  // Istanbul rows.
  const std::vector<int> anyI{0, 1, 2, 3, 6, 7, 8};
  // A space in the text counts: "radyo " skips row 3, whose name ends in "Radyo". The empty text
  // finds no row here, although ApplySearch takes it as a request to show all.
  struct Case {
    const char* text;
    std::vector<int> rows;
  } cases[] = {
      {"fm", {0, 1, 2, 8}},  {"FM", {0, 1, 2, 8}},  {"istanbul", istanbul},
      {"ISTANBUL", istanbul}, {"İstanbul", istanbul}, {"İSTANBUL", istanbul},
      {"ıstanbul", istanbul}, {"türk", {3, 5, 6}},   {"TURK", {3, 5, 6}},
      {"radyo ", {0, 5, 9}},  {"i", anyI},           {"ı", anyI},
      {"iğ", {7}},            {"IG", {7}},           {"sanliurfa", {8}},
      {"şanlı", {8}},         {"ŞANLIURFA", {8}},    {"cag", {8}},
      {"ÖĞÜŞ", {9}},          {"ogus", {9}},         {"xyz", {}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(FindStations(*table, c.text), c.rows) << c.text;
}

// Matches that start, end or straddle anywhere in the sixteen-byte blocks the search scans.
TEST(StationSearch, AgreesWithAPlainScanAtEveryOffset) {
  std::vector<Station> stations;
  for (int i = 0; i < 120; ++i) {
    // Pads of 0 to 36 characters move the match through more than two whole blocks.
    std::string pad(static_cast<std::size_t>(i % 37), 'x');
    stations.push_back({pad + "Kral FM" + pad.substr(0, i % 5), i % 3 ? "fmx" : "",
                        i % 7 ? std::optional<std::string>(pad + "F") : std::nullopt});
  }
  auto table = Catalogue(stations);
  // "mf" would match only if the search ran from a name ending in "FM" into a city starting with
  // "fm", so no row may be found for it.
  for (std::string text : {"f", "fm", "l f", "ral fm", "xf", "xxxxxxxxxxxxxxxxxxk", "mx", "mf"}) {
    std::vector<int> expected;
    for (int row = 0; row < table->rows().size(); ++row) {
      for (StationField field :
           {StationField::kRadyoAdi, StationField::kSehir, StationField::kYayinTarzi}) {
        // The expectation is taken from the stored text, so it already reflects whatever the field
        // width kept.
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

// More distinct cities than two bytes can number: the index numbers them in four.
TEST(StationSearch, FindsEveryCityOfACatalogueWithMoreThan65536OfThem) {
  std::vector<Station> stations;
  for (int i = 0; i < 70000; ++i) {
    stations.push_back({"Radyo", "c" + std::to_string(i) + "z", i == 3 ? "Caz" : "Pop"});
  }
  auto table = Catalogue(stations);
  // Cut to two bytes, number 65536 would become 0. The closing z keeps "c5" from also matching
  // c50.
  for (int row : {5, 65535, 65536, 69999}) {
    EXPECT_EQ(FindStations(*table, "c" + std::to_string(row) + "z"), std::vector<int>{row});
  }
  EXPECT_EQ(FindStations(*table, "caz"), std::vector<int>{3});
}

TEST(StationSearch, FiltersTheCatalogueAndClearsWithTheEmptyText) {
  auto table = Catalogue(kStations);
  ApplySearch(*table, "ankara");
  EXPECT_TRUE(table->isFiltered());
  // Row 3 matches by its name and row 5 by its city; the first of them becomes the current row.
  EXPECT_EQ(table->visibleCount(), 2);
  EXPECT_EQ(table->textUtf8("RADYOADI"), "Ankara Radyo");
  ApplySearch(*table, "ankaraX");
  EXPECT_TRUE(table->isEmpty());
  ApplySearch(*table, "");
  EXPECT_FALSE(table->isFiltered());
  EXPECT_EQ(table->visibleCount(), 10);
  EXPECT_EQ(table->currentPosition(), 0);
}

TEST(StationSearch, AClosedCatalogueFailsTheLookUpAndTheSearchBoxShowsNothing) {
  auto table = MakeCatalogueTable();
  try {
    FindStations(*table, "a");
    FAIL() << "no error";
  } catch (const TableError& e) {
    EXPECT_STREQ(e.what(), "QRadyolar: Cannot perform this operation on a closed dataset");
  }
  // The same closed table makes FindStations throw, but ApplySearch must neither throw nor open
  // it.
  EXPECT_NO_THROW(ApplySearch(*table, "a"));
  EXPECT_FALSE(table->isOpen());
  EXPECT_TRUE(table->isEmpty());
  EXPECT_NO_THROW(ApplySearch(*table, ""));
}

}  // namespace
}  // namespace mv
