#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "catalogue/station_rows.h"

namespace mv {

// The search's copy of the rows in their search form (see FoldForSearch): per row the name, and
// the city and genre as a number into their field's distinct values, which few catalogues have
// many of. Each folded text is followed by a zero byte, which never occurs in a stored text, so
// no match can run from one text into the next.
class SearchIndex {
 public:
  explicit SearchIndex(const StationRows& rows);

  // Storage row numbers, ascending, of the rows whose folded name, city or genre contains
  // `folded` (a non-empty, already folded text without zero bytes).
  std::vector<int> find(std::string_view folded) const;

 private:
  // Folded texts one after the other, and each one's size with its zero byte: a searched field
  // is at most kWidest characters wide, so a byte holds it.
  struct Texts {
    std::string text;
    std::vector<std::uint8_t> sizes;
    std::size_t count() const { return sizes.size(); }
    void add(std::string_view bytes);
    // The numbers of the texts that contain `folded`, ascending.
    std::vector<int> find(std::string_view folded) const;
  };
  // One field's distinct values and each row's value among them: in two bytes a row while the
  // field has no more than 65,536 of them, as catalogues have.
  struct Values {
    Texts distinct;
    std::variant<std::vector<std::uint16_t>, std::vector<std::uint32_t>> ofRow;
  };
  static constexpr int kWidest = 254;
  void addValues(const StationRows& rows, StationField field, Values& values);

  int m_rows = 0;
  Texts m_names;
  Values m_cities;
  Values m_genres;
};

// The search form of code page 1254 text, byte for byte: letters small and the Turkish and
// accented letters as plain Latin ones, so "istanbul" finds "İSTANBUL" and "sanli" "Şanlı".
std::string FoldForSearch(std::string_view bytes);

}  // namespace mv
