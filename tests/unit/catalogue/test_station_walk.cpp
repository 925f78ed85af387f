#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/station_fields.h"
#include "catalogue/station_record.h"
#include "catalogue/station_walk.h"
#include "lang/cp1254.h"

namespace mv::testing {
namespace {

constexpr auto kNext = StationStep::kNext;
constexpr auto kPrevious = StationStep::kPrevious;

TEST(StationWalk, StepsGoRoundTheListFromThePlayingStation) {
  struct Case {
    int count;
    std::optional<int> playing;
    StationStep step;
    std::optional<int> to;
  } cases[] = {
      {3, 0, kNext, 1},
      {3, 1, kNext, 2},
      {3, 2, kNext, 0},  // past the end: round to the first
      {3, 0, kPrevious, 2},
      {3, 2, kPrevious, 1},
      {2, 1, kNext, 0},
      // From a station the list does not hold: the first, or the last.
      {3, std::nullopt, kNext, 0},
      {3, std::nullopt, kPrevious, 2},
      {3, 7, kNext, 0},
      {3, -1, kPrevious, 2},
      {1, std::nullopt, kNext, 0},
      {1, std::nullopt, kPrevious, 0},
      // Nowhere to go.
      {0, std::nullopt, kNext, std::nullopt},
      {0, std::nullopt, kPrevious, std::nullopt},
      {1, 0, kNext, std::nullopt},
      {1, 0, kPrevious, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StepThroughList(c.count, c.playing, c.step), c.to)
        << c.count << " stations, playing " << c.playing.value_or(-99)
        << (c.step == kNext ? ", next" : ", previous");
  }
}

StationRows Rows(const std::vector<std::pair<std::string, std::string>>& stations) {
  StationRows rows(CatalogueShape());
  for (const auto& [name, code] : stations) {
    StationRecord record;
    record.setText(StationField::kRadyoAdi, Utf8ToCp1254(name), 40);
    record.setText(StationField::kRadyoKodu, code, 10);
    rows.append(record);
  }
  return rows;
}

CurrentStation Station(std::string name, std::string code) {
  CurrentStation station;
  station.StationName = std::move(name);
  station.StationCode = std::move(code);
  return station;
}

// The list's order is the view's, not storage order; a station shown twice is found where the
// list's current row is, so that Next from the second goes on instead of back to the first.
TEST(StationWalk, ThePlayingStationIsFoundByNameAndCodeInTheShownOrder) {
  const StationRows rows =
      Rows({{"Şanlıurfa Türkü FM", "12"}, {"Ege FM", "7"}, {"Ege FM", ""}, {"Ege FM", "7"}});
  const std::vector<int> shown{3, 1, 0, 2};
  struct Case {
    const char* what;
    CurrentStation station;
    std::optional<int> hint;
    std::optional<int> place;
  } cases[] = {
      {"Turkish letters", Station("Şanlıurfa Türkü FM", "12"), std::nullopt, 2},
      {"the first of two", Station("Ege FM", "7"), std::nullopt, 0},
      {"the current one of two", Station("Ege FM", "7"), 1, 1},
      {"a current row of another station", Station("Ege FM", "7"), 2, 0},
      {"a station without a code", Station("Ege FM", ""), std::nullopt, 3},
      {"the code differs", Station("Şanlıurfa Türkü FM", "13"), std::nullopt, std::nullopt},
      {"an address played by itself", Station("http://radyo.example/", ""), 0, std::nullopt},
      {"nothing chosen yet", Station("", ""), std::nullopt, std::nullopt},
      {"a hint past the end", Station("Ege FM", ""), 9, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlaceOfStation(rows, shown, c.station, c.hint), c.place) << c.what;
  }
}

}  // namespace
}  // namespace mv::testing
