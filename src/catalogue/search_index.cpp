#include "catalogue/search_index.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mv {
namespace {

// Code page 1254 byte -> its search form: every letter small, the Turkish letters and the
// accented Latin ones as their plain letter (Ç ç -> c, Ğ ğ -> g, I İ ı -> i, Ö ö -> o, Ş ş -> s,
// Ü ü -> u, â -> a ...), so a user typing without Turkish letters still finds the station.
// Letters without a plain form (ß, æ, œ) only lose their capital.
constexpr std::array<char, 256> MakeFoldTable() {
  std::array<char, 256> table{};
  for (int b = 0; b < 256; ++b) table[b] = static_cast<char>(b);
  for (int b = 'A'; b <= 'Z'; ++b) table[b] = static_cast<char>(b + 32);
  struct Run {
    unsigned char from, to;
    char plain;
  };
  constexpr Run kRuns[] = {
      {0x8A, 0x8A, 's'}, {0x9A, 0x9A, 's'},  // Š š
      {0x9F, 0x9F, 'y'}, {0xFF, 0xFF, 'y'},  // Ÿ ÿ
      {0x8C, 0x8C, '\x9C'},                  // Œ -> œ
      {0xC0, 0xC5, 'a'}, {0xE0, 0xE5, 'a'},  // À-Å à-å
      {0xC6, 0xC6, '\xE6'},                  // Æ -> æ
      {0xC7, 0xC7, 'c'}, {0xE7, 0xE7, 'c'},  // Ç ç
      {0xC8, 0xCB, 'e'}, {0xE8, 0xEB, 'e'},  // È-Ë è-ë
      {0xCC, 0xCF, 'i'}, {0xEC, 0xEF, 'i'},  // Ì-Ï ì-ï
      {0xD0, 0xD0, 'g'}, {0xF0, 0xF0, 'g'},  // Ğ ğ
      {0xD1, 0xD1, 'n'}, {0xF1, 0xF1, 'n'},  // Ñ ñ
      {0xD2, 0xD6, 'o'}, {0xF2, 0xF6, 'o'},  // Ò-Ö ò-ö
      {0xD8, 0xD8, 'o'}, {0xF8, 0xF8, 'o'},  // Ø ø
      {0xD9, 0xDC, 'u'}, {0xF9, 0xFC, 'u'},  // Ù-Ü ù-ü
      {0xDD, 0xDD, 'i'}, {0xFD, 0xFD, 'i'},  // İ ı
      {0xDE, 0xDE, 's'}, {0xFE, 0xFE, 's'},  // Ş ş
  };
  for (const Run& run : kRuns) {
    for (int b = run.from; b <= run.to; ++b) table[b] = run.plain;
  }
  return table;
}

constexpr std::array<char, 256> kFold = MakeFoldTable();

inline char Fold(char c) {
  return kFold[static_cast<unsigned char>(c)];
}

// The first occurrence of `needle` (at least one byte) in `text` at or after `pos`, or npos.
// Sixteen positions at a time are tested for the needle's first and last byte, and only those
// candidates are compared in full; glibc's memmem is several times slower on two-letter texts.
std::size_t FindFrom(std::string_view text, std::size_t pos, std::string_view needle) {
  const std::size_t k = needle.size();
  const char* data = text.data();
  if (k == 1) {
    const void* hit = std::memchr(data + pos, needle[0], text.size() - pos);
    return hit == nullptr ? std::string_view::npos
                          : static_cast<std::size_t>(static_cast<const char*>(hit) - data);
  }
  const char first = needle.front();
  const char last = needle.back();
#if defined(__SSE2__)
  const __m128i firsts = _mm_set1_epi8(first);
  const __m128i lasts = _mm_set1_epi8(last);
  for (; pos + k - 1 + 16 <= text.size(); pos += 16) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos + k - 1));
    auto mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, firsts), _mm_cmpeq_epi8(b, lasts))));
    while (mask != 0) {
      auto bit = static_cast<std::size_t>(__builtin_ctz(mask));
      if (std::memcmp(data + pos + bit + 1, needle.data() + 1, k - 2) == 0) return pos + bit;
      mask &= mask - 1;
    }
  }
#endif
  for (; pos + k <= text.size(); ++pos) {
    if (data[pos] == first && data[pos + k - 1] == last &&
        std::memcmp(data + pos + 1, needle.data() + 1, k - 2) == 0) {
      return pos;
    }
  }
  return std::string_view::npos;
}

}  // namespace

std::string FoldForSearch(std::string_view bytes) {
  std::string folded(bytes);
  for (char& c : folded) c = Fold(c);
  return folded;
}

void SearchIndex::Texts::add(std::string_view bytes) {
  std::size_t start = text.size();
  text.append(bytes);
  for (std::size_t i = start; i < text.size(); ++i) text[i] = Fold(text[i]);
  text.push_back('\0');
  sizes.push_back(static_cast<std::uint8_t>(bytes.size() + 1));
}

std::vector<int> SearchIndex::Texts::find(std::string_view folded) const {
  std::vector<int> matches;
  std::size_t pos = 0;
  std::size_t entry = 0;
  std::size_t end = sizes.empty() ? 0 : sizes[0];
  while (pos < text.size()) {
    std::size_t at = FindFrom(text, pos, folded);
    if (at == std::string_view::npos) break;
    while (end <= at) end += sizes[++entry];
    matches.push_back(static_cast<int>(entry));
    pos = end;
  }
  return matches;
}

void SearchIndex::addValues(const StationRows& rows, StationField field, Values& values) {
  // Keys view the rows' own bytes, which outlive the building.
  std::unordered_map<std::string_view, std::uint32_t> numbers;
  // Two bytes a row until a number needs more; no copy of them all in four bytes meanwhile.
  std::vector<std::uint16_t> narrow;
  std::vector<std::uint32_t> wide;
  narrow.reserve(static_cast<std::size_t>(rows.size()));
  std::string_view last;
  std::uint32_t lastNumber = 0;
  for (int row = 0; row < rows.size(); ++row) {
    std::string_view bytes = rows.text(row, field);
    // Neighbouring rows often share their city and genre.
    if (row == 0 || bytes != last) {
      auto [it, added] =
          numbers.try_emplace(bytes, static_cast<std::uint32_t>(values.distinct.count()));
      if (added) values.distinct.add(bytes);
      last = bytes;
      lastNumber = it->second;
    }
    if (lastNumber > UINT16_MAX && wide.empty()) {
      wide.reserve(static_cast<std::size_t>(rows.size()));
      wide.assign(narrow.begin(), narrow.end());
      narrow = {};
    }
    if (wide.empty()) {
      narrow.push_back(static_cast<std::uint16_t>(lastNumber));
    } else {
      wide.push_back(lastNumber);
    }
  }
  if (wide.empty()) {
    values.ofRow = std::move(narrow);
  } else {
    values.ofRow = std::move(wide);
  }
}

SearchIndex::SearchIndex(const StationRows& rows) : m_rows(rows.size()) {
  for (StationField field :
       {StationField::kRadyoAdi, StationField::kSehir, StationField::kYayinTarzi}) {
    if (rows.shape().width(field) > kWidest) throw std::invalid_argument("searched field too wide");
  }
  std::size_t total = 0;
  for (int row = 0; row < rows.size(); ++row) {
    total += rows.text(row, StationField::kRadyoAdi).size() + 1;
  }
  m_names.text.reserve(total);
  m_names.sizes.reserve(static_cast<std::size_t>(rows.size()));
  for (int row = 0; row < rows.size(); ++row) m_names.add(rows.text(row, StationField::kRadyoAdi));
  addValues(rows, StationField::kSehir, m_cities);
  addValues(rows, StationField::kYayinTarzi, m_genres);
}

std::vector<int> SearchIndex::find(std::string_view folded) const {
  if (folded.empty() || folded.find('\0') != std::string_view::npos) return {};
  std::vector<int> names = m_names.find(folded);
  // Which distinct cities and genres match; most searches match none of them.
  auto matching = [&](const Values& values) {
    std::vector<std::uint8_t> hit(values.distinct.count());
    std::vector<int> numbers = values.distinct.find(folded);
    for (int number : numbers) hit[static_cast<std::size_t>(number)] = 1;
    return numbers.empty() ? std::vector<std::uint8_t>() : hit;
  };
  const std::vector<std::uint8_t> cities = matching(m_cities);
  const std::vector<std::uint8_t> genres = matching(m_genres);
  if (cities.empty() && genres.empty()) return names;
  std::vector<int> matches;
  matches.reserve(names.size());
  // One pass over the rows, taking a row its name matched or whose city or genre matched.
  auto merge = [&](auto valueMatches) {
    std::size_t nextName = 0;
    for (int row = 0; row < m_rows; ++row) {
      bool hit = valueMatches(static_cast<std::size_t>(row));
      if (nextName < names.size() && names[nextName] == row) {
        hit = true;
        ++nextName;
      }
      if (hit) matches.push_back(row);
    }
  };
  std::visit(
      [&](const auto& cityNumbers, const auto& genreNumbers) {
        const auto* cityOf = cityNumbers.data();
        const auto* genreOf = genreNumbers.data();
        if (genres.empty()) {
          merge([&](std::size_t row) { return cities[cityOf[row]] != 0; });
        } else if (cities.empty()) {
          merge([&](std::size_t row) { return genres[genreOf[row]] != 0; });
        } else {
          merge([&](std::size_t row) { return (cities[cityOf[row]] | genres[genreOf[row]]) != 0; });
        }
      },
      m_cities.ofRow, m_genres.ofRow);
  return matches;
}

}  // namespace mv
