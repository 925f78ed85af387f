#pragma once

#include <functional>
#include <memory>
#include <string>

#include "integrations/scrobbler.h"
#include "integrations/wall_clock.h"
#include "lang/language_texts.h"
#include "playback/radio_player.h"

namespace mv {

// Scrobbling as a listener of the player: the titles as heard (kSongAnnounced with a title) go
// to the Scrobbler, and a stop, a pause, a failure or another station's opening end the play.
// It runs only while the user has given a token that the server may be given
// (listenbrainz.token in the data folder, 0600); a new token makes a new Scrobbler. Lives on
// the player's thread: the scrobbler's status, told on its own thread, is posted here.
class Scrobbling {
 public:
  using StatusShown = std::function<void(bool on, const ScrobblerStatus& status)>;

  Scrobbling(RadioPlayer& player, std::string dataDir, std::string server, const WallClock& clock,
             std::function<void(std::function<void()>)> post);
  ~Scrobbling();
  Scrobbling(const Scrobbling&) = delete;
  Scrobbling& operator=(const Scrobbling&) = delete;

  // Starts with the token kept in the data folder, if any.
  void Start();
  // The user gave `token` (empty: none): kept in its file and used from now on. Throws
  // FileError when it cannot be kept; scrobbling then stays as it was.
  void UseToken(const std::string& token);
  // The token in use ("" when off), for the settings page's masked field.
  const std::string& Token() const { return m_token; }
  bool On() const { return m_scrobbler != nullptr; }
  // The injected clock moved (tests): what it makes due is sent now.
  void ClockChanged() {
    if (m_scrobbler) m_scrobbler->ClockChanged();
  }
  // Told on the player's thread of every status, and at once of the one now.
  void SetStatusHandler(StatusShown shown);

 private:
  void Build(const std::string& token);
  void Follow(PlayerChanges changes, const PlayerSnapshot& now);
  void Show(const ScrobblerStatus& status);

  const std::string m_dataDir;
  const std::string m_server;
  const WallClock& m_clock;
  const std::function<void(std::function<void()>)> m_post;
  // Guards the posted statuses: those of a scrobbler replaced or gone are dropped.
  std::shared_ptr<bool> m_current;
  std::unique_ptr<Scrobbler> m_scrobbler;
  std::string m_token;
  StatusShown m_shown;
  ScrobblerStatus m_status;
  bool m_titleTold = false;  // the scrobbler was told a title that has not stopped yet
  // Last: it is told of the player's changes only while everything above exists.
  PlayerReceiver m_receiver;
};

// The settings page's status line.
std::string ScrobblerStatusText(bool on, const ScrobblerStatus& status, const LanguageTexts& texts);

}  // namespace mv
