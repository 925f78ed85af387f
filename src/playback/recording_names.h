#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace mv {

// The longest file name, in bytes, most Linux file systems hold.
inline constexpr std::size_t kMaxFileNameBytes = 255;

// "Station - Title.ext" (or "Station.ext" without a title) as one safe file name: valid UTF-8,
// no '/', NUL, control character or character other systems' file names cannot hold (they become
// '_'), no leading dot or blank, no trailing dot or blank, at most `maxBytes` bytes with the
// extension (the text is cut at a character boundary). An empty result falls back to
// `fallback`.
std::string RecordingFileName(std::string_view station, std::string_view title,
                              std::string_view extension, std::string_view fallback,
                              std::size_t maxBytes = kMaxFileNameBytes);

// An environment variable's value, or nullopt; std::getenv in the program, a table in tests.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string&)>;
EnvironmentLookup ProcessEnvironment();

// The folder recordings go to: "Melodivanta" in the user's music folder. The music folder is
// $XDG_MUSIC_DIR, else the XDG_MUSIC_DIR line of $XDG_CONFIG_HOME/user-dirs.dirs (default
// ~/.config), else ~/Music. The file's value is taken only as "$HOME/..." or an absolute path,
// never expanded further; a value that is neither is ignored. Nullopt without a home folder.
std::optional<std::filesystem::path> RecordingFolder(const EnvironmentLookup& environment);

}  // namespace mv
