#pragma once

#include <optional>
#include <string>

namespace mv::engine {

enum class PlaylistKind { None, Pls, M3u, Asx, Hls };

// What an answer is, from its media type and the address's lower-cased path; `head` is the
// start of its body, which tells an ASX text from a binary ASF stream of the same type.
PlaylistKind DetectPlaylist(const std::string& mediaType, const std::string& lowerPath,
                            const std::string& head);

// The first stream address a PLS, M3U or ASX text names, as written (maybe relative).
std::optional<std::string> FirstPlaylistEntry(PlaylistKind kind, const std::string& body);

}  // namespace mv::engine
