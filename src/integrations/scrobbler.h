#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "integrations/listenbrainz_listen.h"
#include "integrations/listenbrainz_submitter.h"
#include "integrations/wall_clock.h"

namespace mv {

// What the scrobbler is doing, for the settings page.
struct ScrobblerStatus {
  enum class State {
    kIdle,  // the server took the last request, or none was needed yet
    kSending,
    kWaiting,       // the server's rate limit: sending again at its reset
    kOffline,       // the server did not answer the last request: trying again later
    kTokenRefused,  // the server refused the token: nothing is sent until another is given
  };
  State state = State::kIdle;
  std::size_t queued = 0;  // listens waiting in the queue file

  bool operator==(const ScrobblerStatus&) const = default;
};

// Sends what the player plays to ListenBrainz. Told when a title starts and when playback
// stops, it sends "playing now" at once and a listen once the title has played for 30 s (half
// its length, at most 4 minutes, when known). Listens wait in the queue file (written whole
// after every change) until the server has taken them, oldest first, so that nothing is lost
// offline or at a restart; "playing now" is not kept, it is stale by then. The server's rate
// limit is obeyed (X-RateLimit-Remaining and -Reset-In, 429), an offline server is tried again
// after 15 s, doubling to 10 minutes. A title is listened once: repeated, or started again
// after a stop, it is the same play, until another title has started. Titles that name no song
// (empty, or the station's own name) end the play and start none.
//
// Threads: the caller's (the window's) calls only change the state under m_mutex and wake the
// worker; the worker thread does the waiting, the file writes and the network, never holding
// m_mutex meanwhile, and tells `onStatus` (on its thread) what changed. Times come from the
// injected clock.
class Scrobbler {
 public:
  using StatusHandler = std::function<void(const ScrobblerStatus&)>;

  static constexpr std::int64_t kListenAfterSeconds = 30;
  static constexpr std::int64_t kLongestWaitSeconds = 240;
  static constexpr std::size_t kBatch = 100;
  // The queue keeps at most this many listens; beyond it the oldest go, logged.
  static constexpr std::size_t kMaxQueued = 10000;

  Scrobbler(std::unique_ptr<ListenSubmitter> submitter, std::string queueFile,
            const WallClock& clock, StatusHandler onStatus = {});
  // Ends a submission under way at once; what is queued stays in the file.
  ~Scrobbler();
  Scrobbler(const Scrobbler&) = delete;
  Scrobbler& operator=(const Scrobbler&) = delete;

  // `title` of `station` began at `startedAt` (the wall clock's seconds).
  void TitleStarted(const std::string& station, const std::string& title, std::int64_t startedAt,
                    std::optional<int> lengthSeconds = std::nullopt);
  // Playback stopped (or paused) at `at`.
  void Stopped(std::int64_t at);
  // The injected clock has moved: what it makes due is done now. The real clock needs no call.
  void ClockChanged();

  ScrobblerStatus Status() const;

 private:
  struct Play {
    std::string key;  // station and title
    Listen listen;
    std::int64_t dueAt = 0;
    bool listened = false;
  };
  struct Queued {
    std::uint64_t number;
    Listen listen;
  };
  enum class Sent { kPlayingNow, kListens };

  void Run();
  void LoadQueue();
  void SaveQueue(const std::vector<Listen>& listens);
  // -- These run with m_mutex held.
  void EndPlay(std::int64_t at);
  void Enqueue(const Listen& listen);
  void Handle(const SubmitAnswer& answer, Sent sent, std::uint64_t playingNow,
              std::uint64_t lastSent, std::size_t count, std::int64_t now);
  ScrobblerStatus StatusLocked() const;

  std::unique_ptr<ListenSubmitter> m_submitter;
  const std::string m_queueFile;
  const WallClock& m_clock;
  const StatusHandler m_onStatus;

  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  // -- Protected by m_mutex.
  bool m_stop = false;
  std::optional<Play> m_play;
  std::string m_listenedKey;  // the last title listened, until another one starts
  std::optional<Listen> m_playingNow;
  std::uint64_t m_playingNowNumber = 0;
  std::deque<Queued> m_queue;
  std::uint64_t m_nextNumber = 1;
  bool m_queueChanged = false;
  std::int64_t m_notBefore = 0;
  std::int64_t m_backoff = 0;
  std::size_t m_oneByOne = 0;  // listens of a refused batch, now sent singly
  ScrobblerStatus::State m_state = ScrobblerStatus::State::kIdle;
  bool m_offlineLogged = false;

  std::thread m_worker;
};

}  // namespace mv
