#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "catalogue/station_rows.h"

namespace mv {

// The search's copy of the rows: per row the name, city and genre in their search form (see
// FoldForSearch), each followed by a zero byte, all in one buffer. A zero byte never occurs in a stored text, so
// no match can run from one field into the next.
class SearchIndex {
 public:
  explicit SearchIndex(const StationRows& rows);

  // Storage row numbers, ascending, of the rows whose folded name, city or genre contains
  // `folded` (a non-empty, already folded text without zero bytes).
  std::vector<int> find(std::string_view folded) const;

 private:
  std::string m_text;
  // Where each row's part of m_text ends.
  std::vector<std::size_t> m_rowEnds;
};

// The search form of code page 1254 text, byte for byte: letters small and the Turkish and
// accented letters as plain Latin ones, so "istanbul" finds "İSTANBUL" and "sanli" "Şanlı".
std::string FoldForSearch(std::string_view bytes);

}  // namespace mv
