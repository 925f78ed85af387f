/*
 * Percent-encodes text byte by byte in one shared loop; the two public functions differ only in
 * the predicate that names the bytes to keep.
 */
#include "integrations/url_encoding.h"

namespace mv {
namespace {

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

bool IsQueryLiteral(unsigned char c) {
  return IsUnreserved(c) ||
         std::string_view(":/?@!$'()*,;").find(static_cast<char>(c)) != std::string_view::npos;
}

template <typename Keep>
std::string Encode(std::string_view text, Keep keep) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    // Unsigned, so that bytes above 0x7F give indexes of 0 to 15 into kHex: ş, the bytes C5 9F,
    // becomes %C5%9F.
    const auto c = static_cast<unsigned char>(ch);
    if (keep(c)) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

}  // namespace

std::string EncodePathSegment(std::string_view text) {
  return Encode(text, IsUnreserved);
}

std::string EncodeQueryValue(std::string_view text) {
  return Encode(text, IsQueryLiteral);
}

}  // namespace mv
