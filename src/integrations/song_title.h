#pragma once

#include <string>
#include <string_view>

namespace mv {

// A stream title's two parts, where it has the shape "Artist - Song".
struct SongTitleParts {
  std::string artist;  // empty when the title has no such shape
  std::string song;    // the song, or the whole title

  bool operator==(const SongTitleParts&) const = default;
};

// Splits a title at the first " - " (or " – ") when both sides hold text; else the whole title
// is the song and there is no artist. Blanks around each part are dropped.
SongTitleParts SplitSongTitle(std::string_view title);

}  // namespace mv
