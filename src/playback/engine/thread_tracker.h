#pragma once

#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace mv::engine {

// Names a thread just started (at most 15 characters), for tools that list a process's threads;
// named by its starter, it carries the name before the starter goes on.
inline void NameThread(std::thread& thread, const char* name) {
  pthread_setname_np(thread.native_handle(), name);
}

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
