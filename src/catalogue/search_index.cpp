#include "catalogue/search_index.h"

#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mv {
namespace {

constexpr StationField kSearchedFields[] = {StationField::kRadyoAdi, StationField::kSehir,
                                            StationField::kYayinTarzi};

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

SearchIndex::SearchIndex(const StationRows& rows) {
  std::size_t total = 0;
  for (int row = 0; row < rows.size(); ++row) {
    for (StationField field : kSearchedFields) total += rows.text(row, field).size() + 1;
  }
  m_text.resize(total);
  m_rowEnds.reserve(static_cast<std::size_t>(rows.size()));
  char* out = m_text.data();
  for (int row = 0; row < rows.size(); ++row) {
    for (StationField field : kSearchedFields) {
      for (char c : rows.text(row, field)) *out++ = Fold(c);
      *out++ = '\0';
    }
    m_rowEnds.push_back(static_cast<std::size_t>(out - m_text.data()));
  }
}

std::vector<int> SearchIndex::find(std::string_view folded) const {
  std::vector<int> matches;
  if (folded.empty() || folded.find('\0') != std::string_view::npos) return matches;
  std::size_t pos = 0;
  std::size_t row = 0;
  while (pos < m_text.size()) {
    std::size_t at = FindFrom(m_text, pos, folded);
    if (at == std::string_view::npos) break;
    while (m_rowEnds[row] <= at) ++row;
    matches.push_back(static_cast<int>(row));
    pos = m_rowEnds[row];
  }
  return matches;
}

}  // namespace mv
