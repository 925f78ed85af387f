#pragma once

#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace mv::engine {

// Names the calling thread (at most 15 characters), for tools that list a process's threads.
inline void NameThisThread(const char* name) { pthread_setname_np(pthread_self(), name); }

// Counts the engine's worker threads so that shutting down can wait for them, for a while.
class ThreadTracker {
 public:
  void Started() {
    std::lock_guard lock(m_mutex);
    ++m_running;
  }
  void Ended() {
    std::lock_guard lock(m_mutex);
    --m_running;
    m_idle.notify_all();
  }
  // True when every thread ended within `atMost`.
  bool WaitIdle(std::chrono::milliseconds atMost) {
    std::unique_lock lock(m_mutex);
    return m_idle.wait_for(lock, atMost, [&] { return m_running == 0; });
  }

 private:
  // -- All the following fields are protected by m_mutex.
  std::mutex m_mutex;
  std::condition_variable m_idle;
  int m_running = 0;
};

}  // namespace mv::engine
