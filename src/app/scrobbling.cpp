/*
 * Turns the player's changes into the starts and stops of titles a Scrobbler wants. Start and
 * UseToken both end in Build, which replaces the scrobbler; Follow then feeds it, and its statuses
 * come back through m_post to Show on the player's thread. m_titleTold pairs each Stopped with an
 * earlier TitleStarted, and m_current tells statuses of the present scrobbler from those of a
 * former one.
 */
#include "app/scrobbling.h"

#include <utility>

#include "app/token_file.h"
#include "base/log.h"
#include "integrations/listenbrainz_submitter.h"
#include "lang/text_util.h"

namespace mv {

Scrobbling::Scrobbling(RadioPlayer& player, std::string dataDir, std::string server,
                       const WallClock& clock, std::function<void(std::function<void()>)> post)
    : m_dataDir(std::move(dataDir)),
      m_server(std::move(server)),
      m_clock(clock),
      m_post(std::move(post)),
      m_receiver(player, [this](PlayerChanges changes, const PlayerSnapshot& now) {
        Follow(changes, now);
      }) {}

// Ends m_current before the members go, so a status still waiting to be run finds it expired and
// does not touch `this`.
Scrobbling::~Scrobbling() {
  m_current.reset();
}

void Scrobbling::Start() {
  Build(ReadTokenFile(ListenBrainzTokenFile(m_dataDir)));
}

// Writing comes first: if it throws, Build is not reached and the old scrobbler goes on. The token
// is read back so that the one used is the trimmed one in the file.
void Scrobbling::UseToken(const std::string& token) {
  WriteTokenFile(ListenBrainzTokenFile(m_dataDir), token);
  Build(ReadTokenFile(ListenBrainzTokenFile(m_dataDir)));
}

void Scrobbling::Build(const std::string& token) {
  // The old one ends its submission at once; what it queued waits in the file for the new one.
  m_current.reset();
  m_scrobbler.reset();
  m_token.clear();
  m_status = {};
  if (!token.empty()) {
    // Without a submitter for this server and token, scrobbling stays off just as with an empty
    // token, and Token() stays empty too.
    if (std::unique_ptr<ListenSubmitter> submitter = MakeListenBrainzSubmitter(m_server, token)) {
      m_current = std::make_shared<bool>(true);
      m_scrobbler = std::make_unique<Scrobbler>(
          std::move(submitter), m_dataDir + "/listenbrainz-queue.json", m_clock,
          [post = m_post, current = std::weak_ptr<bool>(m_current),
           this](const ScrobblerStatus& status) {
            // The scrobbler's thread does no more than post. The check runs on the player's
            // thread, where m_current is also reset, so it cannot expire between the check and
            // Show.
            post([current, status, this] {
              if (current.lock()) Show(status);
            });
          });
      m_token = token;
      m_status = m_scrobbler->Status();
      LogInfo("scrobble", "scrobbling to " + m_server);
    }
  }
  // The new scrobbler has been told no title yet, so a stop that comes next must not reach it as
  // the end of a play.
  m_titleTold = false;
  if (m_shown) m_shown(On(), m_status);
}

void Scrobbling::SetStatusHandler(StatusShown shown) {
  m_shown = std::move(shown);
  if (m_shown) m_shown(On(), m_status);
}

void Scrobbling::Show(const ScrobblerStatus& status) {
  m_status = status;
  if (m_shown) m_shown(On(), m_status);
}

void Scrobbling::Follow(PlayerChanges changes, const PlayerSnapshot& now) {
  if (!m_scrobbler) return;
  // Reconnecting counts as heard, so a short break in the stream does not end the play.
  const bool heard = now.state == PlayerState::kPlaying || now.state == PlayerState::kReconnecting;
  if ((changes & kSongAnnounced) && now.songIsTitle && heard) {
    m_scrobbler->TitleStarted(now.station.StationName, now.song, m_clock.Now());
    m_titleTold = true;
    return;
  }
  // Playing to paused lands here: Stopped is sent once and m_titleTold cleared. Resuming takes the
  // branch below, where the state is surely a heard one, and tells the title again.
  if ((changes & kSongAnnounced) || ((changes & kStateChanged) && !heard)) {
    // An opening began (its first announcement names no song), or the sound stopped.
    if (m_titleTold) m_scrobbler->Stopped(m_clock.Now());
    m_titleTold = false;
  } else if ((changes & kStateChanged) && !m_titleTold && now.songIsTitle) {
    // Heard again after a pause: the same title goes on, and the scrobbler counts it once.
    m_scrobbler->TitleStarted(now.station.StationName, now.song, m_clock.Now());
    m_titleTold = true;
  }
}

std::string ScrobblerStatusText(bool on, const ScrobblerStatus& status,
                                const LanguageTexts& texts) {
  if (!on) return texts.Text("220");
  const int queued = static_cast<int>(status.queued);
  switch (status.state) {
    case ScrobblerStatus::State::kIdle:
      return texts.Text("215");
    case ScrobblerStatus::State::kSending:
      return texts.Text("216");
    case ScrobblerStatus::State::kWaiting:
      return FormatWithInteger(texts.Text("217"), queued);
    case ScrobblerStatus::State::kOffline:
      return FormatWithInteger(texts.Text("218"), queued);
    case ScrobblerStatus::State::kTokenRefused:
      return texts.Text("219");
  }
  // Reached just for a value outside the listed states.
  return {};
}

}  // namespace mv
