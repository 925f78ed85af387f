/*
 * Turns the titles heard on a station into listens and sends them to the server from one worker
 * thread. TitleStarted and Stopped only change the shared state under m_mutex and wake the worker.
 * Run then moves a play that has lasted long enough into the queue, saves the queue to its file,
 * tells the status and sends, letting go of the mutex around each slow step. Handle turns each
 * answer into the next state and takes out of the queue what the server has settled.
 */
#include "integrations/scrobbler.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "base/file_io.h"
#include "base/log.h"
#include "base/text_trim.h"
#include "lang/text_util.h"

namespace mv {
namespace {

constexpr std::string_view kTag = "listenbrainz";
constexpr std::int64_t kFirstBackoff = 15;
constexpr std::int64_t kLongestBackoff = 600;
// A 429 or an exhausted window without a reset time waits this long.
constexpr std::int64_t kDefaultReset = 10;
// The worker looks at the clock at least this often, so that a wall clock that jumps (a
// resumed laptop) is noticed.
constexpr std::chrono::seconds kLongestSleep{60};
// The queue file may hold kMaxQueued listens of a few hundred bytes each.
constexpr std::size_t kQueueFileLimit = std::size_t{16} << 20;

// A blank title, or one that only repeats the station's name, is not a song to announce or count.
bool NamesNoSong(const std::string& station, const std::string& title) {
  const std::string_view trimmed = Trim(title);
  return trimmed.empty() || EqualsIgnoringAsciiCase(trimmed, Trim(station));
}

}  // namespace

Scrobbler::Scrobbler(std::unique_ptr<ListenSubmitter> submitter, std::string queueFile,
                     const WallClock& clock, StatusHandler onStatus)
    : m_submitter(std::move(submitter)),
      m_queueFile(std::move(queueFile)),
      m_clock(clock),
      m_onStatus(std::move(onStatus)) {
  // Started in the body, when every member the worker uses has been built.
  m_worker = std::thread([this] { Run(); });
}

Scrobbler::~Scrobbler() {
  {
    std::lock_guard lock(m_mutex);
    m_stop = true;
  }
  // Without this, join would wait for a request under way to run its course.
  m_submitter->Cancel();
  m_wake.notify_all();
  m_worker.join();
}

void Scrobbler::TitleStarted(const std::string& station, const std::string& title,
                             std::int64_t startedAt, std::optional<int> lengthSeconds) {
  {
    std::lock_guard lock(m_mutex);
    const std::string key = station + '\n' + std::string(Trim(title));
    // A repeated title keeps its first start time, so repeats do not put off the moment it counts.
    if (m_play && m_play->key == key) return;
    EndPlay(startedAt);
    if (NamesNoSong(station, title)) {
      // m_listenedKey is left alone, so a song that returns after such a gap is still known as
      // counted.
      m_play.reset();
      m_playingNow.reset();
    } else {
      Play play;
      play.key = key;
      play.listen = ListenOf(station, title, startedAt, lengthSeconds);
      std::int64_t wait = kListenAfterSeconds;
      if (lengthSeconds && *lengthSeconds > 0) {
        // A song of 200 s is due after 100 s; a very long one after kLongestWaitSeconds.
        wait = std::min<std::int64_t>(*lengthSeconds / 2, kLongestWaitSeconds);
      }
      play.dueAt = startedAt + wait;
      // The song counted last, heard again with no other song between, is neither announced nor
      // queued a second time.
      play.listened = key == m_listenedKey;
      if (!play.listened) {
        m_listenedKey.clear();
        m_playingNow = play.listen;
        // Lets Handle tell whether the waiting announcement is still the one that was sent.
        ++m_playingNowNumber;
      }
      m_play = std::move(play);
    }
  }
  m_wake.notify_all();
}

void Scrobbler::Stopped(std::int64_t at) {
  {
    std::lock_guard lock(m_mutex);
    EndPlay(at);
    m_play.reset();
    m_playingNow.reset();
  }
  m_wake.notify_all();
}

// The worker holds the mutex from reading the clock until it waits. Taking the mutex once here
// keeps the wake-up from falling between the two, where it would be lost.
void Scrobbler::ClockChanged() {
  { std::lock_guard lock(m_mutex); }
  m_wake.notify_all();
}

ScrobblerStatus Scrobbler::Status() const {
  std::lock_guard lock(m_mutex);
  return StatusLocked();
}

ScrobblerStatus Scrobbler::StatusLocked() const {
  return {m_state, m_queue.size()};
}

// Needs m_mutex held. Run also calls this in the middle of a play, as soon as it is due; the
// listened mark then keeps the later call at the end of the title from queueing it twice.
void Scrobbler::EndPlay(std::int64_t at) {
  if (m_play && !m_play->listened && at >= m_play->dueAt) {
    Enqueue(m_play->listen);
    m_play->listened = true;
    m_listenedKey = m_play->key;
  }
}

void Scrobbler::Enqueue(const Listen& listen) {
  // Numbers rise from front to back, so sent listens can be found even after the front was
  // dropped.
  m_queue.push_back({m_nextNumber++, listen});
  if (m_queue.size() > kMaxQueued) {
    m_queue.pop_front();
    LogWarning(kTag, "the queue is full: its oldest listen is dropped");
  }
  m_queueChanged = true;
}

void Scrobbler::LoadQueue() {
  if (!FileExists(m_queueFile)) return;
  std::optional<std::vector<Listen>> loaded;
  try {
    loaded = ParseQueueFile(ReadWholeFile(m_queueFile, kQueueFileLimit));
  } catch (const FileError&) {
    // Logged by the reader; the file stays for a later start.
    return;
  }
  if (!loaded) {
    // Kept aside rather than overwritten: what it held may still be read by hand.
    const std::string aside = m_queueFile + ".broken";
    LogWarning(kTag, "the queue file is not a list of listens; it is kept as " + aside);
    std::rename(m_queueFile.c_str(), aside.c_str());
    return;
  }
  std::lock_guard lock(m_mutex);
  std::deque<Queued> queue;
  for (Listen& listen : *loaded) queue.push_back({m_nextNumber++, std::move(listen)});
  // Listens queued while the file was being read go behind the older ones and are numbered again
  // to keep the order rising.
  for (Queued& later : m_queue) queue.push_back({m_nextNumber++, std::move(later.listen)});
  m_queue = std::move(queue);
}

// Called without m_mutex, which the failure path takes itself. An empty queue has no file.
void Scrobbler::SaveQueue(const std::vector<Listen>& listens) {
  try {
    if (listens.empty()) {
      std::remove(m_queueFile.c_str());
    } else {
      WriteFileAtomically(m_queueFile, QueueFileText(listens), FileAccess::kOwnerOnly);
    }
  } catch (const FileError&) {
    // Logged by the writer; the listens stay in memory and the next change writes again.
    std::lock_guard lock(m_mutex);
    m_queueChanged = true;
  }
}

void Scrobbler::Run() {
  // Has to come before the first save, which would otherwise replace the earlier listens with the
  // new ones.
  LoadQueue();
  ScrobblerStatus told;
  std::unique_lock lock(m_mutex);
  for (;;) {
    const std::int64_t now = m_clock.Now();
    if (m_play && !m_play->listened && now >= m_play->dueAt) EndPlay(now);
    const bool work = m_playingNow || !m_queue.empty();
    // Offline and a refused token last until the server says otherwise.
    if (m_state == ScrobblerStatus::State::kWaiting && now >= m_notBefore) {
      m_state = ScrobblerStatus::State::kIdle;
    }
    // The file first: a status that counts N queued listens has them on disk.
    if (m_queueChanged) {
      // Cleared before the mutex is released, so a listen queued during the write causes another
      // one.
      m_queueChanged = false;
      std::vector<Listen> listens;
      for (const Queued& queued : m_queue) listens.push_back(queued.listen);
      lock.unlock();
      SaveQueue(listens);
      lock.lock();
      continue;
    }
    if (StatusLocked() != told) {
      told = StatusLocked();
      if (m_onStatus) {
        // The handler runs without the mutex, so it may call Status.
        lock.unlock();
        m_onStatus(told);
        lock.lock();
      }
      continue;
    }
    // Tested only after the file and the status, so a changed queue is written before the worker
    // ends.
    if (m_stop) break;
    const bool mayRefuse = m_state == ScrobblerStatus::State::kTokenRefused;
    if (work && !mayRefuse && now >= m_notBefore) {
      // Told before the request goes, as every state is.
      if (m_state != ScrobblerStatus::State::kSending) {
        m_state = ScrobblerStatus::State::kSending;
        continue;
      }
      std::string body;
      Sent sent = Sent::kPlayingNow;
      std::uint64_t lastSent = 0;
      std::size_t count = 0;
      if (m_playingNow) {
        body = PlayingNowBody(*m_playingNow);
      } else {
        sent = Sent::kListens;
        // After a refused batch, its listens go singly until m_oneByOne has run down.
        count = std::min(m_queue.size(), m_oneByOne > 0 ? std::size_t{1} : kBatch);
        std::vector<Listen> batch;
        for (std::size_t i = 0; i < count; ++i) batch.push_back(m_queue[i].listen);
        lastSent = m_queue[count - 1].number;
        body = ListensBody(batch);
      }
      const std::uint64_t playingNow = m_playingNowNumber;
      lock.unlock();
      const SubmitAnswer answer = m_submitter->Submit(body);
      lock.lock();
      // The clock is read again because the request may have taken long; waits count from the
      // answer.
      Handle(answer, sent, playingNow, lastSent, count, m_clock.Now());
      continue;
    }
    std::optional<std::int64_t> deadline;
    if (m_play && !m_play->listened) deadline = m_play->dueAt;
    // The earlier time wins: a play due in 90 s and a retry allowed in 15 s give a sleep of 15 s.
    if (work && !mayRefuse) deadline = std::min(deadline.value_or(m_notBefore), m_notBefore);
    if (deadline) {
      const auto sleep = std::min<std::chrono::seconds>(
          std::chrono::seconds(std::max<std::int64_t>(*deadline - now, 1)), kLongestSleep);
      m_wake.wait_for(lock, sleep);
    } else {
      // Nothing here depends on the time, so only a notification can bring new work.
      m_wake.wait(lock);
    }
  }
}

// Needs m_mutex held. playingNow and lastSent were noted before the request, since titles and
// queue may have changed while it ran.
void Scrobbler::Handle(const SubmitAnswer& answer, Sent sent, std::uint64_t playingNow,
                       std::uint64_t lastSent, std::size_t count, std::int64_t now) {
  using State = ScrobblerStatus::State;
  auto sentDone = [&] {
    if (sent == Sent::kPlayingNow) {
      // A newer title that arrived during the request stays and is sent next.
      if (m_playingNowNumber == playingNow) m_playingNow.reset();
      return;
    }
    while (!m_queue.empty() && m_queue.front().number <= lastSent) m_queue.pop_front();
    // A refused batch of 20 sets this to 20; each settled listen takes off one, and at 0 batches
    // resume.
    m_oneByOne = m_oneByOne > count ? m_oneByOne - count : 0;
    m_queueChanged = true;
  };
  const auto resetIn = [&] { return answer.resetInSeconds.value_or(kDefaultReset); };
  m_state = State::kIdle;
  switch (answer.outcome) {
    case SubmitOutcome::kAccepted:
      sentDone();
      m_backoff = 0;
      m_offlineLogged = false;
      // The window is used up, so the next request waits for the reset instead of drawing a 429.
      if (answer.remaining && *answer.remaining == 0) {
        m_notBefore = now + resetIn();
        m_state = State::kWaiting;
      }
      break;
    // Nothing is removed, so the same content goes again after the wait.
    case SubmitOutcome::kRateLimited:
      m_notBefore = now + resetIn();
      m_state = State::kWaiting;
      break;
    case SubmitOutcome::kTokenRefused:
      LogWarning(kTag, "the server refused the token (status " + std::to_string(answer.status) +
                           "); listens wait until another token is given");
      // Only the announcement is dropped; the queue keeps its listens, and Run sends nothing in
      // this state.
      m_playingNow.reset();
      m_state = State::kTokenRefused;
      break;
    case SubmitOutcome::kRejected:
      if (sent == Sent::kListens && count > 1) {
        // One of them is refused: each goes alone, so that only that one is dropped.
        m_oneByOne = count;
        break;
      }
      LogWarning(kTag, std::string("the server refused ") +
                           (sent == Sent::kPlayingNow ? "a playing-now" : "a listen") +
                           " (status " + std::to_string(answer.status) + "); it is dropped");
      sentDone();
      break;
    case SubmitOutcome::kNoAnswer:
      // "Playing now" is stale by the time the server is back.
      if (sent == Sent::kPlayingNow && m_playingNowNumber == playingNow) m_playingNow.reset();
      // Failures in a row wait 15, 30, 60, 120, 240, 480 and then 600 s; an accepted request
      // starts the row over.
      m_backoff = m_backoff == 0 ? kFirstBackoff : std::min(m_backoff * 2, kLongestBackoff);
      m_notBefore = now + m_backoff;
      m_state = State::kOffline;
      // One warning for each outage: the mark is cleared only by an accepted request.
      if (!m_offlineLogged) {
        LogWarning(kTag, "the server does not answer; listens wait in the queue");
        m_offlineLogged = true;
      }
      break;
    // The listens stay in the queue and its file.
    case SubmitOutcome::kCancelled:
      break;
  }
}

}  // namespace mv
