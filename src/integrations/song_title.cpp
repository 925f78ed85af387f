/*
 * Splits a stream title into artist and song at a dash between blanks.
 */
#include "integrations/song_title.h"

#include "base/text_trim.h"

namespace mv {

SongTitleParts SplitSongTitle(std::string_view title) {
  static constexpr std::string_view kSeparators[] = {" - ", " \u2013 "};
  const std::string_view whole = Trim(title);
  // The hyphen is tried first, wherever it stands: "A – B - C" gives "A – B" and "C".
  for (std::string_view separator : kSeparators) {
    const auto at = whole.find(separator);
    if (at == std::string_view::npos) continue;
    const std::string_view artist = Trim(whole.substr(0, at));
    const std::string_view song = Trim(whole.substr(at + separator.size()));
    if (artist.empty() || song.empty()) continue;
    return {std::string(artist), std::string(song)};
  }
  return {{}, std::string(whole)};
}

}  // namespace mv
