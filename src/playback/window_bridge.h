#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace mv {

// The number of one station opening; 0 is none.
using Opening = std::uint64_t;

// Runs calls of openings and stream handlers on the window's thread and waits for them, so that
// window state changes only there and in the caller's order. A call of an opening that a newer
// one superseded, and every call once the window is closing, is dropped: the caller learns it
// and stops. Waiting callers are released when the bridge closes, so shutting down never waits
// for a thread that waits for the window.
class WindowBridge {
 public:
  // Made on the window's thread. `wake` (any thread) asks that thread to call RunPending soon;
  // `closing` (window's thread) tells whether the window no longer takes calls.
  WindowBridge(std::function<void()> wake, std::function<bool()> closing);
  ~WindowBridge();
  WindowBridge(const WindowBridge&) = delete;
  WindowBridge& operator=(const WindowBridge&) = delete;

  // -- window's thread
  // A new opening; every older one is superseded.
  Opening Begin();
  // No opening is current any more.
  void Forget();
  // Drops every pending and later call.
  void Close();
  // Runs the calls that are waiting, in the order they came.
  void RunPending();
  // For a window's thread without an event loop: waits until a call comes or `atMost` passed,
  // then runs what is pending.
  void WaitAndRunPending(std::chrono::milliseconds atMost);

  // -- any thread
  Opening Current() const { return m_current; }
  bool IsCurrent(Opening opening) const { return !m_closed && m_current == opening; }
  // Runs `call` on the window's thread while `opening` is current and waits for it; directly
  // when called there. False when the call was dropped.
  bool Call(Opening opening, const std::function<void()>& call);

 private:
  struct Task {
    Opening opening;
    const std::function<void()>* call;
    enum class State { kWaiting, kDone, kDropped } state = State::kWaiting;
  };

  bool Runnable(Opening opening) const;  // window's thread

  const std::thread::id m_windowThread;
  const std::function<void()> m_wake;
  const std::function<bool()> m_closing;
  std::atomic<Opening> m_current{0};
  std::atomic<bool> m_closed{false};
  Opening m_last = 0;  // window's thread only
  // -- All the following fields are protected by m_mutex.
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::deque<std::shared_ptr<Task>> m_pending;
};

}  // namespace mv
