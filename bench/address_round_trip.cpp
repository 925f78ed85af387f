// How many ordinary stream addresses a station file gives back whole: 100,000 made-up addresses
// of 30 to 60 characters, each scrambled, stored in a table row of the favourites and of the
// catalogue, written as a station file, read back and unscrambled. Prints one JSON line per
// table with the number of addresses that came back different.

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "catalogue/scrambler.h"
#include "catalogue/station_file.h"
#include "catalogue/station_rows.h"

namespace mv::bench {
namespace {

constexpr int kAddresses = 100000;

std::vector<std::string> GenerateAddresses() {
  static constexpr char kPathCharacters[] = "abcdefghijklmnopqrstuvwxyz0123456789/._-";
  std::mt19937 random(2024);
  std::vector<std::string> addresses;
  addresses.reserve(kAddresses);
  for (int i = 0; i < kAddresses; ++i) {
    std::size_t length = 30 + random() % 31;
    std::string address = "http://radyo" + std::to_string(random() % 1000) + ".example.com.tr";
    if (random() % 2 == 0) address += ":" + std::to_string(8000 + random() % 2000);
    address += "/";
    while (address.size() < length) address += kPathCharacters[random() % 40];
    address.resize(length);
    addresses.push_back(address);
  }
  return addresses;
}

int LostAddresses(const std::vector<std::string>& addresses, const StationShape& shape,
                  const ScrambleKeys& keys) {
  StationRows rows(shape);
  StationRecord record;
  for (const std::string& address : addresses) {
    record.clear();
    record.setText(StationField::kUrl, ScrambleText(address, keys),
                   shape.width(StationField::kUrl));
    rows.append(record);
  }
  StationRows loaded = ParseStationFile(BuildStationFile(rows), shape);
  int lost = 0;
  for (int row = 0; row < static_cast<int>(addresses.size()); ++row) {
    bool same = row < loaded.size() &&
                UnscrambleText(loaded.address(row, StationField::kUrl).value_or(""), keys) ==
                    addresses[row];
    if (!same) ++lost;
  }
  return lost;
}

}  // namespace
}  // namespace mv::bench

int main() {
  using namespace mv;
  const std::vector<std::string> addresses = bench::GenerateAddresses();
  const ScrambleKeys keys;
  struct Table {
    const char* name;
    StationShape shape;
  };
  for (const Table& table :
       {Table{"favourites", FavouritesShape()}, Table{"catalogue", CatalogueShape()}}) {
    int lost = bench::LostAddresses(addresses, table.shape, keys);
    std::printf("{\"table\": \"%s\", \"addresses\": %d, \"lost\": %d, \"lost_percent\": %.2f}\n",
                table.name, bench::kAddresses, lost, 100.0 * lost / bench::kAddresses);
  }
  return 0;
}
