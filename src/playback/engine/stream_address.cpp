/*
 * Sorts stream addresses by how they are opened and reduces addresses and content types to a
 * lower-case form for comparing. The functions keep no state.
 */
#include "playback/engine/stream_address.h"

#include <algorithm>
#include <cctype>

#include "base/text_trim.h"

namespace mv::engine {
namespace {

std::string Lower(std::string text) {
  // The unsigned char matters: std::tolower is undefined for the negative values that non-ASCII
  // bytes can have as char.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool StartsWith(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

}  // namespace

AddressKind ClassifyAddress(const std::string& url) {
  std::string lower = Lower(url);
  auto hasHost = [&](std::size_t schemeLength) { return url.size() > schemeLength; };
  if (StartsWith(lower, "http://")) {
    return hasHost(7) ? AddressKind::Http : AddressKind::Refused;
  }
  if (StartsWith(lower, "https://")) {
    return hasHost(8) ? AddressKind::Http : AddressKind::Refused;
  }
  // FFmpeg's protocols are named as written: a capitalised scheme is not one of them.
  for (const char* scheme : {"rtmp://", "rtmps://", "mms://", "mmsh://", "mmst://"}) {
    std::size_t n = std::char_traits<char>::length(scheme);
    if (StartsWith(url, scheme) && hasHost(n)) {
      return AddressKind::Ffmpeg;
    }
  }
  return AddressKind::Refused;
}

std::string LowerPath(const std::string& url) {
  std::size_t start = url.find("://");
  start = start == std::string::npos ? 0 : url.find('/', start + 3);
  if (start == std::string::npos) {
    return "";
  }
  std::size_t end = url.find_first_of("?#", start);
  return Lower(url.substr(start, end == std::string::npos ? std::string::npos : end - start));
}

std::string MediaType(const std::string& contentType) {
  // Without a semicolon find gives npos, and substr keeps the whole value.
  return Lower(std::string(Trim(std::string_view(contentType).substr(0, contentType.find(';')))));
}

}  // namespace mv::engine
