/*
 * Turns a heard song into a Listen, and Listens into the JSON that is posted or kept in the queue
 * file. Both use the same item shape, built by Item around TrackMetadata, so ParseQueueFile can
 * read back what QueueFileText wrote. The client's name and version are not read back but written
 * anew each time.
 */
#include "integrations/listenbrainz_listen.h"

#include <nlohmann/json.hpp>

#include "base/text_trim.h"
#include "integrations/song_title.h"
#include "version.h"

namespace mv {
namespace {

using nlohmann::json;

json TrackMetadata(const Listen& listen) {
  json info = {{"media_player", "Melodivanta Player"},
               {"submission_client", "Melodivanta Player"},
               {"submission_client_version", MELODIVANTA_VERSION}};
  // Whole seconds become milliseconds, 215 giving 215000; an unknown length leaves the key out.
  if (listen.lengthSeconds) info["duration_ms"] = *listen.lengthSeconds * 1000;
  return {{"artist_name", listen.artist},
          {"track_name", listen.track},
          {"release_name", listen.release},
          {"additional_info", info}};
}

json Item(const Listen& listen) {
  return {{"listened_at", listen.listenedAt}, {"track_metadata", TrackMetadata(listen)}};
}

// Text that is not UTF-8 becomes replacement characters, never a failed request.
std::string Dump(const json& value) {
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

Listen ListenOf(std::string_view station, std::string_view title, std::int64_t startedAt,
                std::optional<int> lengthSeconds) {
  Listen listen;
  // Filled before the artist, which falls back on it.
  listen.release = std::string(Trim(station));
  listen.listenedAt = startedAt;
  listen.lengthSeconds = lengthSeconds;
  SongTitleParts parts = SplitSongTitle(title);
  // ListenBrainz requires an artist: the station, which sent the title, stands for it.
  listen.artist = parts.artist.empty() ? listen.release : std::move(parts.artist);
  listen.track = std::move(parts.song);
  return listen;
}

std::string PlayingNowBody(const Listen& listen) {
  // A playing_now item has no listened_at, so Item is not used; the payload is an array even for
  // one song.
  return Dump({{"listen_type", "playing_now"},
               {"payload", json::array({{{"track_metadata", TrackMetadata(listen)}}})}});
}

std::string ListensBody(const std::vector<Listen>& listens) {
  json payload = json::array();
  for (const Listen& listen : listens) payload.push_back(Item(listen));
  return Dump({{"listen_type", listens.size() == 1 ? "single" : "import"}, {"payload", payload}});
}

std::string QueueFileText(const std::vector<Listen>& listens) {
  json items = json::array();
  for (const Listen& listen : listens) items.push_back(Item(listen));
  return Dump(items) + "\n";
}

std::optional<std::vector<Listen>> ParseQueueFile(std::string_view text) {
  // With exceptions off, broken JSON gives a discarded value, which is no array and ends as
  // nullopt. A valid empty array gives an empty vector instead.
  const json items = json::parse(text, nullptr, false);
  if (!items.is_array()) return std::nullopt;
  std::vector<Listen> listens;
  for (const json& item : items) {
    // contains comes first because operator[] on a const object must not be given a missing key.
    if (!item.is_object() || !item.contains("listened_at") ||
        !item["listened_at"].is_number_integer() || !item.contains("track_metadata")) {
      continue;
    }
    const json& meta = item["track_metadata"];
    // The null default makes a missing key fail the string test like a wrong type does, so the get
    // calls below cannot throw.
    if (!meta.is_object() || !meta.value("artist_name", json()).is_string() ||
        !meta.value("track_name", json()).is_string()) {
      continue;
    }
    Listen listen;
    listen.listenedAt = item["listened_at"].get<std::int64_t>();
    listen.artist = meta["artist_name"].get<std::string>();
    listen.track = meta["track_name"].get<std::string>();
    if (meta.value("release_name", json()).is_string()) {
      listen.release = meta["release_name"].get<std::string>();
    }
    const json info = meta.value("additional_info", json::object());
    if (info.is_object() && info.value("duration_ms", json()).is_number_integer()) {
      // A hand-edited file may hold any number: a day at most is a song's length.
      const std::int64_t ms = info["duration_ms"].get<std::int64_t>();
      // Parts of a second are dropped: 215999 gives 215. The upper bound gives 86400, which still
      // fits an int when TrackMetadata multiplies it by 1000.
      if (ms > 0 && ms <= 86400000) listen.lengthSeconds = static_cast<int>(ms / 1000);
    }
    listens.push_back(std::move(listen));
  }
  return listens;
}

}  // namespace mv
