#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mv {

// One song heard on a station, as ListenBrainz takes it: the artist and the title split from
// the stream's "Artist - Song", the station as the release.
struct Listen {
  std::string artist;
  std::string track;
  std::string release;
  std::int64_t listenedAt = 0;  // Unix seconds: when the song began
  std::optional<int> lengthSeconds;

  bool operator==(const Listen&) const = default;
};

// A stream title as artist and track (SplitSongTitle); a title without an artist is the track,
// and the station, which sent it, stands as the artist (ListenBrainz requires one).
Listen ListenOf(std::string_view station, std::string_view title, std::int64_t startedAt,
                std::optional<int> lengthSeconds);

// The bodies of POST /1/submit-listens: one "playing_now", one "single" listen, or an "import"
// of several, oldest first.
std::string PlayingNowBody(const Listen& listen);
std::string ListensBody(const std::vector<Listen>& listens);

// The waiting listens as the queue file keeps them: a JSON array of the payload items.
std::string QueueFileText(const std::vector<Listen>& listens);
// The listens of a queue file, in order; items that are not listens are skipped. Nullopt for a
// text that is no JSON array.
std::optional<std::vector<Listen>> ParseQueueFile(std::string_view text);

}  // namespace mv
