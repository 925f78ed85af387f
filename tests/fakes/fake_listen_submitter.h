#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "integrations/listenbrainz_submitter.h"
#include "integrations/wall_clock.h"

namespace mv {

// A ListenBrainz server in memory: answers each body with the next scripted answer (accepted
// when none is left) and keeps what it was sent, with the clock's time of sending and the
// answer. A scripted
// kCancelled answer holds its Submit until Cancel.
class FakeListenSubmitter final : public ListenSubmitter {
 public:
  struct Call {
    nlohmann::json body;
    std::int64_t at;
    SubmitOutcome outcome;
  };

  // The state outlives the submitter, which the scrobbler owns.
  struct Record {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<SubmitAnswer> script;
    std::vector<Call> calls;
    bool cancelled = false;

    void Script(SubmitAnswer answer) {
      std::lock_guard lock(mutex);
      script.push_back(answer);
    }
    // Waits (at most `atMost`) until `count` bodies came; a copy of those there are.
    std::vector<Call> WaitForCalls(std::size_t count,
                                   std::chrono::milliseconds atMost = std::chrono::seconds(10)) {
      std::unique_lock lock(mutex);
      changed.wait_for(lock, atMost, [&] { return calls.size() >= count; });
      return calls;
    }
    // Waits (at most 10 s) until `done` holds for the bodies so far.
    bool WaitUntil(const std::function<bool(const std::vector<Call>&)>& done) {
      std::unique_lock lock(mutex);
      return changed.wait_for(lock, std::chrono::seconds(10), [&] { return done(calls); });
    }
    std::vector<Call> Calls() {
      std::lock_guard lock(mutex);
      return calls;
    }
  };

  FakeListenSubmitter(Record& record, const WallClock& clock) : m_record(record), m_clock(clock) {}

  SubmitAnswer Submit(const std::string& body) override {
    std::unique_lock lock(m_record.mutex);
    SubmitAnswer answer;
    answer.outcome = SubmitOutcome::kAccepted;
    answer.status = 200;
    if (!m_record.script.empty()) {
      answer = m_record.script.front();
      m_record.script.pop_front();
    }
    m_record.calls.push_back({nlohmann::json::parse(body), m_clock.Now(), answer.outcome});
    m_record.changed.notify_all();
    if (answer.outcome == SubmitOutcome::kCancelled) {
      m_record.changed.wait(lock, [&] { return m_record.cancelled; });
    }
    return answer;
  }

  void Cancel() override {
    std::lock_guard lock(m_record.mutex);
    m_record.cancelled = true;
    m_record.changed.notify_all();
  }

 private:
  Record& m_record;
  const WallClock& m_clock;
};

}  // namespace mv
