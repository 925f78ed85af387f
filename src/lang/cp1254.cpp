/*
 * Converts between code page 1254 and Unicode text, and counts and cuts UTF-8 by characters. Both
 * directions rest on kDecode, filled at compile time from DecodeByte: decoding indexes it by byte,
 * encoding searches it for the code point, so the two cannot disagree.
 */
#include "lang/cp1254.h"

#include <array>
#include <cstdint>

#include "lang/utf8.h"

namespace mv {
namespace {

// 0x80..0x9F of code page 1254; 0 marks the bytes the code page leaves undefined.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0,      0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0,      0x0178,
};

constexpr char32_t DecodeByte(unsigned char b) {
  if (b >= 0x80 && b <= 0x9F) {
    char32_t c = kHighControls[b - 0x80];
    // An undefined byte keeps its own number, 0x81 giving U+0081, so that encoding finds the same
    // byte again.
    return c != 0 ? c : b;
  }
  switch (b) {
    case 0xD0: return 0x011E;  // Ğ
    case 0xDD: return 0x0130;  // İ
    case 0xDE: return 0x015E;  // Ş
    case 0xF0: return 0x011F;  // ğ
    case 0xFD: return 0x0131;  // ı
    case 0xFE: return 0x015F;  // ş
    default: return b;
  }
}

constexpr std::array<char32_t, 256> BuildDecodeTable() {
  std::array<char32_t, 256> table{};
  for (int b = 0; b < 256; ++b) table[b] = DecodeByte(static_cast<unsigned char>(b));
  return table;
}

constexpr std::array<char32_t, 256> kDecode = BuildDecodeTable();

int EncodeCodePoint(char32_t c) {
  if (c < 0x80) return static_cast<int>(c);
  for (int b = 0x80; b < 256; ++b) {
    // Each code point stands in the table once, so the first match is the only one. U+011E gives
    // 0xD0, while U+00D0 has no byte left and gives -1.
    if (kDecode[b] == c) return b;
  }
  return -1;
}

}  // namespace

std::string Cp1254ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (char ch : bytes) AppendUtf8(out, kDecode[static_cast<unsigned char>(ch)]);
  return out;
}

char16_t Cp1254ToUtf16(char byte) {
  return static_cast<char16_t>(kDecode[static_cast<unsigned char>(byte)]);
}

std::string Utf8ToCp1254(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    char32_t c = 0;
    // The loop relies on NextUtf8 moving pos past malformed input too.
    if (!NextUtf8(utf8, pos, c)) {
      out.push_back('?');
      continue;
    }
    int b = EncodeCodePoint(c);
    out.push_back(b < 0 ? '?' : static_cast<char>(b));
  }
  return out;
}

std::size_t Utf8Length(std::string_view utf8) {
  std::size_t count = 0;
  std::size_t pos = 0;
  char32_t c = 0;
  while (pos < utf8.size()) {
    NextUtf8(utf8, pos, c);
    ++count;
  }
  return count;
}

std::string Utf8Left(std::string_view utf8, std::size_t count) {
  std::size_t pos = 0;
  char32_t c = 0;
  // pos moves by whole characters, so the cut does not split a sequence; a count beyond the text
  // gives all of it.
  for (std::size_t i = 0; i < count && pos < utf8.size(); ++i) NextUtf8(utf8, pos, c);
  return std::string(utf8.substr(0, pos));
}

}  // namespace mv
