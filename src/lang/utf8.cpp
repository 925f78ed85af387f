/*
 * Converts between code points, UTF-8, UTF-16 and the bytes of outside files. NextUtf8 is the only
 * UTF-8 decoder here: IsValidUtf8 and Utf8ToUtf16 both loop over it and so agree on what is
 * malformed. TextFileToUtf8 chooses by byte order mark first and by validity second, with code
 * page 1254 as the last resort.
 */
#include "lang/utf8.h"

#include "lang/cp1254.h"

namespace mv {

// Checks nothing: the caller must pass no surrogate and nothing above U+10FFFF. U+00E9 takes the
// two-byte branch and gives C3 A9.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// `pos` must be below text.size(), as the lead byte is read unchecked. On failure `c` keeps its
// old value.
bool NextUtf8(std::string_view text, std::size_t& pos, char32_t& c) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(pos);
  if (lead < 0x80) {
    c = lead;
    ++pos;
    return true;
  }
  std::size_t length = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  // The lead byte gives the length and the top bits of the value. `minimum` is the smallest code
  // point that needs this length, which exposes overlong forms: C0 80 decodes to 0, below 0x80.
  if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, minimum = 0x10000;
  } else {
    ++pos;
    return false;
  }
  // Has to come before the loop, which reads all the following bytes without a bounds check.
  if (pos + length > text.size()) {
    ++pos;
    return false;
  }
  for (std::size_t i = 1; i < length; ++i) {
    unsigned char next = byte(pos + i);
    if ((next & 0xC0) != 0x80) {
      // Skips the lead byte only, so a good character right after it is not lost: in E2 41 the "A"
      // is still decoded.
      ++pos;
      return false;
    }
    value = (value << 6) | (next & 0x3F);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    ++pos;
    return false;
  }
  c = value;
  pos += length;
  return true;
}

bool IsValidUtf8(std::string_view text) {
  std::size_t pos = 0;
  char32_t c = 0;
  while (pos < text.size()) {
    if (!NextUtf8(text, pos, c)) return false;
  }
  return true;
}

std::string OutsideTextToUtf8(std::string_view bytes) {
  return IsValidUtf8(bytes) ? std::string(bytes) : Cp1254ToUtf8(bytes);
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    char32_t c = 0;
    // Each bad byte yields its own U+FFFD, so a cut-off E2 82 at the end becomes two.
    if (!NextUtf8(utf8, pos, c)) c = 0xFFFD;
    if (c >= 0x10000) {
      // The remaining 20 bits are split in two halves of ten: U+1F600 leaves 0xF600 and gives D83D
      // DE00.
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char32_t c = utf16[i];
    // A high surrogate counts only with a low one right behind it; either one alone becomes U+FFFD
    // below.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    AppendUtf8(out, c);
  }
  return out;
}

bool HasUtf16Bom(std::string_view bytes) {
  return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

std::string TextFileToUtf8(std::string_view bytes) {
  if (HasUtf16Bom(bytes)) {
    const bool little = bytes[0] == '\xFF';
    std::u16string units;
    units.reserve(bytes.size() / 2);
    // An odd last byte is half a unit: dropped.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
      auto first = static_cast<unsigned char>(bytes[i]);
      auto second = static_cast<unsigned char>(bytes[i + 1]);
      units.push_back(static_cast<char16_t>(little ? first | second << 8 : first << 8 | second));
    }
    return Utf16ToUtf8(units);
  }
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    std::string_view text = bytes.substr(3);
    // The round trip through UTF-16 turns malformed bytes into U+FFFD and leaves valid characters
    // as they are.
    return IsValidUtf8(text) ? std::string(text) : Utf16ToUtf8(Utf8ToUtf16(text));
  }
  if (IsValidUtf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    // Cutting after LF cannot split a character, since no byte of a multi-byte sequence is 0x0A.
    // The LF stays with its line, and a file with CR ends only is judged as one piece.
    std::size_t end = bytes.find('\n');
    end = end == std::string_view::npos ? bytes.size() : end + 1;
    out += OutsideTextToUtf8(bytes.substr(0, end));
    bytes.remove_prefix(end);
  }
  return out;
}

}  // namespace mv
