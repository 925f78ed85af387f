#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace mv {

// The player's thread for tests without an event loop: calls posted from any thread wait here
// until the test's thread runs them.
class QueuedCalls {
 public:
  // What RadioPlayerSetup::post needs; this object must outlive the player.
  std::function<void(std::function<void()>)> Poster() {
    return [this](std::function<void()> call) {
      std::lock_guard lock(m_mutex);
      m_calls.push_back(std::move(call));
      m_posted.notify_all();
    };
  }

  // Waits until a call comes or `atMost` passed, then runs what is queued.
  void Run(std::chrono::milliseconds atMost) {
    std::deque<std::function<void()>> calls;
    {
      std::unique_lock lock(m_mutex);
      m_posted.wait_for(lock, atMost, [&] { return !m_calls.empty(); });
      calls.swap(m_calls);
    }
    for (auto& call : calls) call();
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_posted;
  std::deque<std::function<void()>> m_calls;
};

}  // namespace mv
