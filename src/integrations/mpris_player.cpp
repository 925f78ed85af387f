/*
 * Decides what is told over MPRIS: status names, volume range, changed properties and track ids.
 */
#include "integrations/mpris_player.h"

#include <cmath>

namespace mv {

const char* PlaybackStatusName(bool playing) {
  return playing ? "Playing" : "Stopped";
}

double ClampVolume(double volume) {
  // NaN fails both comparisons, so without its own test it would be returned unchanged.
  if (std::isnan(volume) || volume < 0) {
    return 0;
  }
  return volume > 1 ? 1 : volume;
}

std::vector<std::string> ChangedPlayerProperties(const MprisState& before,
                                                 const MprisState& after) {
  std::vector<std::string> names;
  if (before.playing != after.playing) {
    names.emplace_back("PlaybackStatus");
  }
  if (before.title != after.title || before.artist != after.artist || before.url != after.url) {
    names.emplace_back("Metadata");
  }
  if (before.volume != after.volume) {
    names.emplace_back("Volume");
  }
  return names;
}

std::string TrackIds::Id(const MprisState& state) {
  if (state.url.empty()) {
    return kNoTrackId;
  }
  // Zero means no number was given yet, so the first track gets 1. Only the last track is
  // remembered: songs A, B, A get 1, 2, 3.
  if (m_number == 0 || state.url != m_url || state.title != m_title) {
    ++m_number;
    m_url = state.url;
    m_title = state.title;
  }
  return "/org/melodivanta/track/" + std::to_string(m_number);
}

}  // namespace mv
