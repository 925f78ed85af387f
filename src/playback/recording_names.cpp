/*
 * Turns station and song texts into file names that other file systems accept too, and works out
 * the folder for recordings from the user's environment. Names are cleaned first and cut to length
 * last, since replacing characters can change the byte count. The folder search goes from the most
 * specific setting to the plainest default and reads variables only through the lookup it is
 * given. Nothing here creates a file or folder.
 */
#include "playback/recording_names.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "base/text_trim.h"
#include "lang/utf8.h"

namespace mv {
namespace {

constexpr std::string_view kSeparator = " - ";

bool Unholdable(char32_t c) {
  // Characters FAT and NTFS file systems refuse, so a copy to a stick or a share keeps its name.
  constexpr std::u32string_view kReserved = U"/\\:*?\"<>|";
  return c < 0x20 || c == 0x7F || kReserved.find(c) != std::u32string_view::npos;
}

bool IsBlankOrDot(unsigned char c) { return c == ' ' || c == '.'; }

std::string Clean(std::string_view text) {
  std::string utf8 = OutsideTextToUtf8(text);
  std::string out;
  std::size_t pos = 0;
  char32_t c;
  while (pos < utf8.size()) {
    // An invalid sequence becomes '_' without c being consulted. "AC/DC" comes out as "AC_DC".
    bool valid = NextUtf8(utf8, pos, c);
    AppendUtf8(out, !valid || Unholdable(c) ? U'_' : c);
  }
  return out;
}

// The longest start of `utf8` that has at most `bytes` bytes and ends on a character boundary.
std::string CutAtCharacter(std::string_view utf8, std::size_t bytes) {
  if (utf8.size() <= bytes) return std::string(utf8);
  // utf8[end] is the first byte dropped; while it continues a character, the cut moves back.
  // Cutting "aé" (3 bytes) to 2 leaves "a".
  std::size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
  return std::string(utf8.substr(0, end));
}

std::optional<std::string> UserDirsMusic(const std::filesystem::path& file,
                                         const std::string& home) {
  std::ifstream in(file);
  std::string line;
  std::optional<std::string> found;
  // A later usable line replaces an earlier one. A file that can't be opened yields no lines,
  // hence nullopt.
  while (std::getline(in, line)) {
    std::string_view text = Trim(line);
    constexpr std::string_view kKey = "XDG_MUSIC_DIR=";
    if (!text.starts_with(kKey)) continue;
    text.remove_prefix(kKey.size());
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') continue;
    std::string value(text.substr(1, text.size() - 2));
    if (value.starts_with("$HOME/")) {
      // Skips the five characters of "$HOME" but keeps the slash, so "$HOME/Songs" with home
      // "/home/u" gives "/home/u/Songs".
      found = home + value.substr(5);
    } else if (value.starts_with('/')) {
      found = value;
    }
  }
  return found;
}

}  // namespace

std::string RecordingFileName(std::string_view station, std::string_view title,
                              std::string_view extension, std::string_view fallback,
                              std::size_t maxBytes) {
  std::string name = Clean(Trim(station));
  std::string song = Clean(Trim(title));
  if (!song.empty()) name = name.empty() ? song : name + std::string(kSeparator) + song;
  std::size_t room = maxBytes > extension.size() ? maxBytes - extension.size() : 0;
  // Trimmed before the cut so that leading dots and blanks use up no room, and again after it
  // because the cut may expose new ones: "Abcd - Song" cut to 5 bytes ends in a blank.
  name = std::string(Trim(CutAtCharacter(Trim(name, IsBlankOrDot), room), IsBlankOrDot));
  // The fallback is only shortened, not cleaned, so callers must pass text that is already fit for
  // a file name.
  if (name.empty()) name = CutAtCharacter(fallback, room);
  return name + std::string(extension);
}

EnvironmentLookup ProcessEnvironment() {
  return [](const std::string& name) -> std::optional<std::string> {
    const char* value = std::getenv(name.c_str());
    // A variable set to nothing counts as unset, so the search moves on to the next source.
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
  };
}

std::optional<std::filesystem::path> RecordingFolder(const EnvironmentLookup& environment) {
  std::optional<std::string> home = environment("HOME");
  std::optional<std::string> music = environment("XDG_MUSIC_DIR");
  // A relative path is dropped here, which lets the file and then the default be tried. An
  // absolute one suffices even without HOME.
  if (music && !music->starts_with('/')) music.reset();
  if (!music && home) {
    std::optional<std::string> config = environment("XDG_CONFIG_HOME");
    std::filesystem::path base =
        config && config->starts_with('/') ? std::filesystem::path(*config)
                                           : std::filesystem::path(*home) / ".config";
    music = UserDirsMusic(base / "user-dirs.dirs", *home);
  }
  if (!music && home) music = *home + "/Music";
  if (!music) return std::nullopt;
  return std::filesystem::path(*music) / "Melodivanta";
}

}  // namespace mv
