/*
 * Carries calls from other threads to the window's thread through a queue of shared tasks and
 * tells each caller whether its call ran. Call queues a task, wakes the window and sleeps on
 * m_changed; RunPending takes tasks from the front, runs them with the lock released and writes
 * the final state under the lock, which ends the sleep.
 */
#include "playback/window_bridge.h"

namespace mv {

WindowBridge::WindowBridge(std::function<void()> wake, std::function<bool()> closing)
    : m_windowThread(std::this_thread::get_id()),
      m_wake(std::move(wake)),
      m_closing(std::move(closing)) {}

WindowBridge::~WindowBridge() { Close(); }

Opening WindowBridge::Begin() {
  // m_last only grows, so Forget cannot make an old number current again: Begin gives 1, Forget
  // sets 0, the next Begin gives 2, and a late call for 1 is dropped.
  m_current = ++m_last;
  return m_last;
}

void WindowBridge::Forget() { m_current = 0; }

void WindowBridge::Close() {
  m_closed = true;
  std::lock_guard lock(m_mutex);
  for (const auto& task : m_pending) {
    task->state = Task::State::kDropped;
  }
  m_pending.clear();
  m_changed.notify_all();
}

bool WindowBridge::Runnable(Opening opening) const {
  return IsCurrent(opening) && !(m_closing && m_closing());
}

void WindowBridge::RunPending() {
  std::unique_lock lock(m_mutex);
  while (!m_pending.empty()) {
    std::shared_ptr<Task> task = std::move(m_pending.front());
    m_pending.pop_front();
    // Checked again because a newer opening may have begun while the task was queued. m_closing
    // runs under m_mutex here, so it must not call Close or RunPending.
    bool run = Runnable(task->opening);
    if (run) {
      // The caller waits, so what the call refers to stays alive while it runs.
      lock.unlock();
      try {
        (*task->call)();
      } catch (...) {
        // The caller must not wait forever for a call that failed; the window's error display
        // shows the failure.
        lock.lock();
        task->state = Task::State::kDone;
        m_changed.notify_all();
        throw;
      }
      lock.lock();
    }
    task->state = run ? Task::State::kDone : Task::State::kDropped;
    m_changed.notify_all();
  }
}

void WindowBridge::WaitAndRunPending(std::chrono::milliseconds atMost) {
  {
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(lock, atMost, [&] { return !m_pending.empty() || m_closed; });
  }
  RunPending();
}

bool WindowBridge::Call(Opening opening, const std::function<void()>& call) {
  if (std::this_thread::get_id() == m_windowThread) {
    if (!Runnable(opening)) {
      return false;
    }
    call();
    return true;
  }
  // Shared, because RunPending still writes the state after the task has left the queue.
  auto task = std::make_shared<Task>(Task{opening, &call});
  {
    std::lock_guard lock(m_mutex);
    if (m_closed || !IsCurrent(opening)) {
      return false;
    }
    m_pending.push_back(task);
    m_changed.notify_all();
  }
  if (m_wake) {
    m_wake();
  }
  std::unique_lock lock(m_mutex);
  m_changed.wait(lock, [&] { return task->state != Task::State::kWaiting; });
  return task->state == Task::State::kDone;
}

}  // namespace mv
