#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/station_walk.h"
#include "playback/radio_player.h"

namespace mv {

enum class MprisStatus { kStopped, kPlaying, kPaused };

// What the desktop's media interface shows of the player.
struct MprisState {
  MprisStatus status = MprisStatus::kStopped;
  bool canPause = false;  // a live stream plays that can pause, or one is paused
  // The song split from the stream's "Artist - Song" (SplitSongTitle): the song, or the whole
  // title, or the station's name before the station names a song; and the artist, if any.
  std::string title;
  std::string artist;
  std::string album;   // the station's name
  std::string url;     // the opened address; empty before the first opening
  std::string artUrl;  // file:// of the station's logo as a picture; empty without one
  double volume = 0;   // the volume bar, 0 to 1
  // Previous and Next have a station to go to.
  bool canGoPrevious = false;
  bool canGoNext = false;

  bool operator==(const MprisState&) const = default;
};

// What the media interface needs from the player: its state, its commands and word of changes.
// Every call arrives on the window's thread.
class MprisPlayer {
 public:
  virtual ~MprisPlayer() = default;

  virtual MprisState PlayerState() const = 0;
  virtual void RaisePlayer() = 0;
  // Ends the program as its close button does.
  virtual void QuitPlayer() = 0;
  // Plays on when paused, else plays the current station again.
  virtual void PlayCurrent() = 0;
  // Pauses the live stream (it downloads on into the time shift).
  virtual void PausePlayback() = 0;
  // Silences the playback: the stream's output is held and a Flash playback ends.
  virtual void StopPlayback() = 0;
  // Moves the volume bar; `volume` is already within 0 to 1.
  virtual void SetPlayerVolume(double volume) = 0;
  // Plays `uri` as an own station named after it.
  virtual void OpenAddress(const std::string& uri) = 0;
  // Plays the previous or next station of the list the window walks.
  virtual void StepStation(StationStep step) = 0;
  // `listener` runs after the player changed something that the state shows.
  virtual void SetChangeListener(std::function<void()> listener) = 0;
};

// "Playing", "Paused" or "Stopped".
const char* PlaybackStatusName(MprisStatus status);

// A volume asked for from outside, kept within 0 to 1 (NaN gives 0).
double ClampVolume(double volume);

// The names of the player properties that differ between two states, in a fixed order
// ("PlaybackStatus", "CanPause", "CanGoPrevious", "CanGoNext", "Metadata", "Volume").
std::vector<std::string> ChangedPlayerProperties(const MprisState& before, const MprisState& after);

// Track ids for the metadata: a new id whenever the address or the song changes, the
// NoTrack id while nothing has been opened.
class TrackIds {
 public:
  std::string Id(const MprisState& state);

 private:
  std::string m_url;
  std::string m_song;
  unsigned m_number = 0;
};

inline constexpr char kNoTrackId[] = "/org/mpris/MediaPlayer2/TrackList/NoTrack";

// The player as the media interface sees it: what the snapshot says, and the commands carried
// out by the player. `raise` and `quit` are the window's.
class RadioMpris final : public MprisPlayer {
 public:
  RadioMpris(RadioPlayer& player, std::string serviceHost, std::function<void()> raise,
             std::function<void()> quit);

  MprisState PlayerState() const override;
  void RaisePlayer() override { m_raise(); }
  void QuitPlayer() override { m_quit(); }
  void PlayCurrent() override;
  void PausePlayback() override;
  void StopPlayback() override { m_player.Stop(); }
  void SetPlayerVolume(double volume) override;
  void OpenAddress(const std::string& uri) override;
  void StepStation(StationStep step) override;
  void SetChangeListener(std::function<void()> listener) override {
    m_listener = std::move(listener);
  }
  // Where the state's artUrl comes from: the address of a picture of the station, or empty.
  // Whoever gives it refreshes the media interface once a picture comes later.
  void SetArtSource(std::function<std::string(const CurrentStation&)> artUrlOf) {
    m_artUrlOf = std::move(artUrlOf);
  }
  // The picture of the station changed: the media interface reads the state again.
  void ArtChanged() {
    if (m_listener) m_listener();
  }
  // Where Previous and Next go: the window's station lists. None set, or gone: nowhere.
  void SetStationSteps(const std::shared_ptr<StationSteps>& steps);

 private:
  RadioPlayer& m_player;
  std::weak_ptr<StationSteps> m_steps;
  // What the steps' change listener checks: either side may go first.
  std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
  const std::string m_serviceHost;
  std::function<void()> m_raise;
  std::function<void()> m_quit;
  std::function<void()> m_listener;
  std::function<std::string(const CurrentStation&)> m_artUrlOf;
  PlayerReceiver m_receiver;
};

// The media interface's state of a player's snapshot (without artUrl): reconnecting holds the
// sound as a pause does, and says so.
MprisState MprisStateOf(const PlayerSnapshot& now);

}  // namespace mv
