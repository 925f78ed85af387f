/*
 * Byte-wise text helpers without shared state. The case functions touch only ASCII letters, so
 * UTF-8 sequences pass through whole and no locale plays a part. DecodeXmlEntities finds each
 * reference, lets ReferencedCharacter turn its name or number into a code point, and writes that
 * with AppendUtf8. SplitLines and WithoutUtf8Bom return views, so the text given to them must
 * outlive the result.
 */
#include "lang/text_util.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "lang/utf8.h"

namespace mv {

std::string ReplaceAll(std::string_view text, std::string_view pattern,
                       std::string_view replacement) {
  std::string result(text);
  // An empty pattern also leaves the text unchanged: the loop below would find it again at every
  // new position and never end.
  if (pattern == replacement || pattern.empty()) return result;
  if (replacement.find(pattern) != std::string_view::npos) {
    std::size_t from = 0;
    for (std::size_t at; (at = result.find(pattern, from)) != std::string::npos;) {
      result.replace(at, pattern.size(), replacement);
      // Continues behind the inserted text, so the pattern inside it is not matched again: "a" by
      // "aa" turns "aba" into "aabaa".
      from = at + replacement.size();
    }
    return result;
  }
  // All occurrences are as long as the pattern, so the first one to start is the first one to
  // end: feeding the text through one character at a time and replacing the pattern as soon as
  // the output ends with it, with the replacement fed through again, gives what searching again
  // from the start gives, without going over the text again.
  std::string out;
  out.reserve(text.size());
  // Held in reverse, so the next character is at the back and both taking it and putting a
  // replacement in front of the rest are cheap.
  std::string pending(text.rbegin(), text.rend());
  while (!pending.empty()) {
    out.push_back(pending.back());
    pending.pop_back();
    if (out.size() >= pattern.size() &&
        std::string_view(out).substr(out.size() - pattern.size()) == pattern) {
      out.resize(out.size() - pattern.size());
      // The replacement is read again because it can complete a new match with what `out` already
      // holds. With two blanks replaced by one, "a", three blanks, "b" matches twice and ends with
      // a single blank.
      pending.append(replacement.rbegin(), replacement.rend());
    }
  }
  return out;
}

std::string AsciiToLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string AsciiToUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

namespace {

// The character a reference's text (between "&" and ";") names, or nullopt.
std::optional<char32_t> ReferencedCharacter(std::string_view name) {
  static constexpr std::pair<std::string_view, char32_t> kNamed[] = {
      {"amp", U'&'}, {"lt", U'<'}, {"gt", U'>'}, {"quot", U'"'}, {"apos", U'\''}};
  for (const auto& [entity, c] : kNamed) {
    if (name == entity) return c;
  }
  if (name.size() < 2 || name[0] != '#') return std::nullopt;
  const bool hex = name[1] == 'x' || name[1] == 'X';
  std::string_view digits = name.substr(hex ? 2 : 1);
  // Eight digits are at most 0xFFFFFFFF, so the 32-bit value cannot wrap round and slip past the
  // range check below. "#xE9" gives 14 * 16 + 9 = 233, U+00E9.
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  char32_t value = 0;
  for (char d : digits) {
    int digit = hex ? HexDigitValue(d) : (d >= '0' && d <= '9' ? d - '0' : -1);
    if (digit < 0) return std::nullopt;
    value = value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
  }
  if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
  return value;
}

}  // namespace

std::string DecodeXmlEntities(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t amp = text.find('&', at);
    if (amp == std::string_view::npos) break;
    out.append(text.substr(at, amp - at));
    std::size_t semicolon = text.find(';', amp + 1);
    // Longer than any reference: "&#x10FFFF;" or "&quot;".
    constexpr std::size_t kLongest = 10;
    std::optional<char32_t> c;
    // The distance leaves out the ";" itself: it is 9 for "&#x10FFFF;". A semicolon further on
    // belongs to other text.
    if (semicolon != std::string_view::npos && semicolon - amp <= kLongest) {
      c = ReferencedCharacter(text.substr(amp + 1, semicolon - amp - 1));
    }
    if (c) {
      AppendUtf8(out, *c);
      // Going on after the ";" keeps the decoded character from starting another reference.
      at = semicolon + 1;
    } else {
      out += '&';
      // Steps over the "&" alone, so a reference inside the rejected span is still found: "&x
      // &lt;" becomes "&x <".
      at = amp + 1;
    }
  }
  out.append(text.substr(std::min(at, text.size())));
  return out;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  // The sizes are compared first because std::equal takes no end for `b` and would read past a
  // shorter one.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return fold(x) == fold(y); });
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
    // CR LF counts as one break, while a second LF gives an empty line: "a", CR LF, LF, "b" is
    // three lines.
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}

std::string_view WithoutUtf8Bom(std::string_view bytes) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  return bytes.substr(0, kBom.size()) == kBom ? bytes.substr(kBom.size()) : bytes;
}

std::string FormatWithInteger(std::string_view format, long long value) {
  std::string out;
  out.reserve(format.size() + 8);
  for (std::size_t i = 0; i < format.size(); ++i) {
    // A "%" at the very end has no partner and is copied. Both characters of a pair are consumed
    // together, so "%%d" gives "%d" and not a number; "%d%%" with 42 gives "42%".
    if (format[i] == '%' && i + 1 < format.size()) {
      if (format[i + 1] == 'd') {
        out += std::to_string(value);
        ++i;
        continue;
      }
      if (format[i + 1] == '%') {
        out.push_back('%');
        ++i;
        continue;
      }
    }
    out.push_back(format[i]);
  }
  return out;
}

}  // namespace mv
