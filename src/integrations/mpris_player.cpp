/*
 * Turns the player's snapshot into the state the desktop's media interface shows, and that
 * interface's commands into calls on the player. RadioMpris keeps no copy of the state:
 * PlayerState builds it afresh from the snapshot, the picture source and the station steps. A
 * change in the player, the station lists or the picture runs one listener that is told nothing of
 * what changed, so it has to read the state again. ChangedPlayerProperties compares two such
 * states, and TrackIds numbers their songs.
 */
#include "integrations/mpris_player.h"

#include <cmath>

#include "integrations/song_title.h"

namespace mv {

const char* PlaybackStatusName(MprisStatus status) {
  switch (status) {
    case MprisStatus::kPlaying: return "Playing";
    case MprisStatus::kPaused: return "Paused";
    case MprisStatus::kStopped: break;
  }
  return "Stopped";
}

double ClampVolume(double volume) {
  // NaN compares false with everything, so without its own test it would pass both range checks
  // and be returned.
  if (std::isnan(volume) || volume < 0) {
    return 0;
  }
  return volume > 1 ? 1 : volume;
}

std::vector<std::string> ChangedPlayerProperties(const MprisState& before,
                                                 const MprisState& after) {
  std::vector<std::string> names;
  if (before.status != after.status) {
    names.emplace_back("PlaybackStatus");
  }
  if (before.canPause != after.canPause) {
    names.emplace_back("CanPause");
  }
  if (before.canGoPrevious != after.canGoPrevious) {
    names.emplace_back("CanGoPrevious");
  }
  if (before.canGoNext != after.canGoNext) {
    names.emplace_back("CanGoNext");
  }
  // These five fields travel as one property, so a new title and artist together still give one
  // name.
  if (before.title != after.title || before.artist != after.artist || before.album != after.album ||
      before.url != after.url || before.artUrl != after.artUrl) {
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
  // The song is its artist and its title: a new artist with the same title is another song.
  std::string song = state.artist + '\n' + state.title;
  // Only the last song is compared: A, B, A at one address get 1, 2 and 3. The no-track answer
  // above leaves that last song in place, so it keeps its number afterwards.
  if (m_number == 0 || state.url != m_url || song != m_song) {
    ++m_number;
    m_url = state.url;
    m_song = std::move(song);
  }
  return "/org/melodivanta/track/" + std::to_string(m_number);
}

MprisState MprisStateOf(const PlayerSnapshot& now) {
  MprisState state;
  switch (now.state) {
    case PlayerState::kPlaying: state.status = MprisStatus::kPlaying; break;
    case PlayerState::kPaused:
    case PlayerState::kReconnecting: state.status = MprisStatus::kPaused; break;
    default: state.status = MprisStatus::kStopped; break;
  }
  state.canPause = now.canPause || now.state == PlayerState::kPaused;
  SongTitleParts parts = SplitSongTitle(now.song);
  state.title = parts.song.empty() ? now.station.StationName : std::move(parts.song);
  state.artist = std::move(parts.artist);
  state.album = now.station.StationName;
  state.url = now.openedAddress;
  state.volume = now.volume / 100.0;
  return state;
}

RadioMpris::RadioMpris(RadioPlayer& player, std::string serviceHost, std::function<void()> raise,
                       std::function<void()> quit)
    : m_player(player),
      m_serviceHost(std::move(serviceHost)),
      m_raise(std::move(raise)),
      m_quit(std::move(quit)),
      m_receiver(player, [this](PlayerChanges, const PlayerSnapshot&) {
        // m_receiver is the last member, so m_listener is built before it and destroyed after it.
        if (m_listener) m_listener();
      }) {}

MprisState RadioMpris::PlayerState() const {
  const PlayerSnapshot& now = m_player.Snapshot();
  MprisState state = MprisStateOf(now);
  if (m_artUrlOf) state.artUrl = m_artUrlOf(now.station);
  if (const auto steps = m_steps.lock()) {
    state.canGoPrevious = steps->CanStep(StationStep::kPrevious);
    state.canGoNext = steps->CanStep(StationStep::kNext);
  }
  return state;
}

void RadioMpris::SetStationSteps(const std::shared_ptr<StationSteps>& steps) {
  m_steps = steps;
  // Stations added, removed, searched or sorted change where the steps can go.
  steps->SetChangeListener([this, alive = std::weak_ptr<const bool>(m_alive)] {
    // The steps may outlive this object; the lock then fails before m_listener is touched.
    if (alive.lock() && m_listener) m_listener();
  });
}

void RadioMpris::StepStation(StationStep step) {
  if (const auto steps = m_steps.lock()) steps->Step(step);
}

void RadioMpris::PlayCurrent() {
  // Inside the class the plain name means the PlayerState method, so the enum needs its namespace.
  const mv::PlayerState state = m_player.Snapshot().state;
  if (state == mv::PlayerState::kPaused) {
    m_player.Resume();
  } else if (state != mv::PlayerState::kPlaying && state != mv::PlayerState::kReconnecting) {
    m_player.Play(m_player.Snapshot().station);
  }
}

void RadioMpris::PausePlayback() {
  if (m_player.Snapshot().canPause) m_player.Pause();
}

void RadioMpris::SetPlayerVolume(double volume) {
  // Rounded, not truncated: 0.29 * 100 comes out just below 29 in a double and would otherwise
  // move the bar to 28.
  m_player.SetVolume(static_cast<int>(std::lround(volume * 100)));
}

void RadioMpris::OpenAddress(const std::string& uri) {
  CurrentStation station;
  station.StationName = uri;
  station.StationUrl = uri;
  station.StationWeb = m_serviceHost;
  m_player.Play(station);
}

}  // namespace mv
