/*
 * Tells playlists apart from other HTTP answers and takes the first usable entry out of them.
 * DetectPlaylist names the kind from the media type, the path's ending and, where those are
 * ambiguous, the start of the body. FirstPlaylistEntry then hands the body to that kind's parser,
 * which passes over what it cannot use and gives nullopt when nothing is left. HLS is recognised
 * but yields no entry.
 */
#include "playback/engine/playlist_answer.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "base/text_trim.h"

namespace mv::engine {
namespace {

// The size test comes first so that the subtraction cannot wrap on a text shorter than the suffix.
bool EndsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The body's lines, without a leading UTF-8 byte order mark.
std::istringstream Lines(const std::string& body) {
  return std::istringstream(body.rfind("\xEF\xBB\xBF", 0) == 0 ? body.substr(3) : body);
}

// Takes the first FileN line in text order, not the lowest N: File2 standing before File1 wins.
// Splitting at the first '=' keeps later ones, as in an address with a query, inside the value.
std::optional<std::string> FirstPls(const std::string& body) {
  auto lines = Lines(body);
  for (std::string line; std::getline(lines, line);) {
    line = Trim(line);
    std::size_t eq = line.find('=');
    if (eq == std::string::npos) {
      continue;
    }
    std::string key = Lower(std::string(Trim(line.substr(0, eq))));
    std::string value(Trim(line.substr(eq + 1)));
    if (key.rfind("file", 0) == 0 && key.size() > 4 && !value.empty() &&
        std::all_of(key.begin() + 4, key.end(), [](unsigned char c) { return std::isdigit(c); })) {
      return value;
    }
  }
  return std::nullopt;
}

std::optional<std::string> FirstM3u(const std::string& body) {
  auto lines = Lines(body);
  for (std::string line; std::getline(lines, line);) {
    line = Trim(line);
    if (!line.empty() && line[0] != '#') {
      return line;
    }
  }
  return std::nullopt;
}

std::string DecodeEntities(std::string text) {
  // &amp; must come last: "&amp;lt;" then becomes "&lt;", where decoding it first would go on to
  // yield '<'.
  const std::pair<const char*, char> entities[] = {
      {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&amp;", '&'}};
  for (const auto& [entity, c] : entities) {
    std::string name(entity);
    for (std::size_t at = text.find(name); at != std::string::npos;
         at = text.find(name, at + 1)) {
      text.replace(at, name.size(), 1, c);
    }
  }
  return text;
}

// The href of the first <ref> element; element and attribute names in any case.
std::optional<std::string> FirstAsx(const std::string& body) {
  // Lowering works byte for byte, so positions found in `lower` also hold in `body`, from which
  // the value is cut with its case intact.
  std::string lower = Lower(body);
  for (std::size_t at = lower.find("<ref"); at != std::string::npos;
       at = lower.find("<ref", at + 4)) {
    std::size_t close = lower.find('>', at);
    if (close == std::string::npos) {
      return std::nullopt;
    }
    // Rejects longer names such as <reference>. The index is in range because a '>' was found at
    // or after it.
    if (!std::isspace(static_cast<unsigned char>(lower[at + 4]))) {
      continue;
    }
    // An href beyond `close` belongs to a later element.
    std::size_t href = lower.find("href", at);
    if (href == std::string::npos || href > close) {
      continue;
    }
    std::size_t eq = lower.find_first_not_of(" \t\r\n", href + 4);
    if (eq == std::string::npos || lower[eq] != '=') {
      continue;
    }
    std::size_t quote = lower.find_first_not_of(" \t\r\n", eq + 1);
    if (quote == std::string::npos || (lower[quote] != '"' && lower[quote] != '\'')) {
      continue;
    }
    // The value must end with the same kind of quote it began with, and it may contain a '>', so
    // this search is not limited by `close`.
    std::size_t end = lower.find(lower[quote], quote + 1);
    if (end == std::string::npos) {
      return std::nullopt;
    }
    std::string value(Trim(DecodeEntities(body.substr(quote + 1, end - quote - 1))));
    if (!value.empty()) {
      return value;
    }
  }
  return std::nullopt;
}

}  // namespace

// Types are compared exactly, so `mediaType` matches only in lower case and without parameters
// such as a charset. The order of the tests decides when type and path disagree: "audio/x-mpegurl"
// with a path ending in .m3u8 is Hls.
PlaylistKind DetectPlaylist(const std::string& mediaType, const std::string& lowerPath,
                            const std::string& head) {
  if (mediaType == "application/vnd.apple.mpegurl" || mediaType == "application/x-mpegurl" ||
      EndsWith(lowerPath, ".m3u8")) {
    return PlaylistKind::Hls;
  }
  if (mediaType == "audio/x-scpls" || mediaType == "application/pls+xml" ||
      EndsWith(lowerPath, ".pls")) {
    return PlaylistKind::Pls;
  }
  if (mediaType == "audio/x-mpegurl" || mediaType == "audio/mpegurl" ||
      EndsWith(lowerPath, ".m3u")) {
    // HLS also travels under the plain M3U types and ending; its #EXT-X- tags give it away,
    // provided one lies within `head`.
    return head.find("#EXT-X-") != std::string::npos ? PlaylistKind::Hls : PlaylistKind::M3u;
  }
  if (mediaType == "video/x-ms-asx" || mediaType == "audio/x-ms-asx" ||
      EndsWith(lowerPath, ".asx")) {
    return PlaylistKind::Asx;
  }
  // Servers send ASX texts under the ASF stream's own types: a text starts with '<'.
  if (mediaType == "video/x-ms-asf" || mediaType == "audio/x-ms-asf") {
    std::string start(Trim(head));
    return !start.empty() && start[0] == '<' ? PlaylistKind::Asx : PlaylistKind::None;
  }
  return PlaylistKind::None;
}

std::optional<std::string> FirstPlaylistEntry(PlaylistKind kind, const std::string& body) {
  switch (kind) {
    case PlaylistKind::Pls: return FirstPls(body);
    case PlaylistKind::M3u: return FirstM3u(body);
    case PlaylistKind::Asx: return FirstAsx(body);
    case PlaylistKind::None:
    case PlaylistKind::Hls: return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace mv::engine
