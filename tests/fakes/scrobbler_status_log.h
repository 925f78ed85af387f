#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "integrations/scrobbler.h"

namespace mv::testing {

// What the scrobbler told of its status, in order, to wait for.
class StatusLog {
 public:
  Scrobbler::StatusHandler Handler() {
    return [this](const ScrobblerStatus& status) {
      std::lock_guard lock(m_mutex);
      m_told.push_back(status);
      m_changed.notify_all();
    };
  }
  // How many were told so far: WaitFor(..., Mark()) looks only at those told later.
  std::size_t Mark() {
    std::lock_guard lock(m_mutex);
    return m_told.size();
  }
  // The first status told from `from` on that `done` accepts: its place, then the next from
  // which to look; nullopt when none came within 10 s.
  std::optional<std::size_t> WaitFor(const std::function<bool(const ScrobblerStatus&)>& done,
                                     std::size_t from = 0) {
    std::unique_lock lock(m_mutex);
    std::optional<std::size_t> found;
    m_changed.wait_for(lock, std::chrono::seconds(10), [&] {
      for (std::size_t i = from; i < m_told.size(); ++i) {
        if (done(m_told[i])) {
          found = i + 1;
          return true;
        }
      }
      return false;
    });
    return found;
  }
  // Idle with nothing queued, after having sent something.
  bool WaitForIdle() {
    const auto sent = WaitFor(
        [](const ScrobblerStatus& s) { return s.state == ScrobblerStatus::State::kSending; });
    return sent && WaitFor(
                       [](const ScrobblerStatus& s) {
                         return s.state == ScrobblerStatus::State::kIdle && s.queued == 0;
                       },
                       *sent);
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<ScrobblerStatus> m_told;
};

inline auto Told(ScrobblerStatus::State state, std::size_t queued) {
  return [=](const ScrobblerStatus& s) { return s.state == state && s.queued == queued; };
}

}  // namespace mv::testing
