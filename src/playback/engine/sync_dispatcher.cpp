/*
 * Queues event types and calls the matching callbacks from one detached thread. Add registers a
 * callback and starts the thread, Raise queues a type, and Run takes types off the queue and calls
 * their entries without holding the lock. All of them work on one Shared block, which the thread
 * co-owns and so can outlive the dispatcher.
 */
#include "playback/engine/sync_dispatcher.h"

#include "playback/engine/thread_tracker.h"

#include <atomic>
#include <thread>

namespace mv::engine {
namespace {

// Sync handles are unique across the process.
std::atomic<AudioHandle> g_nextSync{0x40000000};

}  // namespace

SyncDispatcher::SyncDispatcher(AudioHandle channel)
    : m_channel(channel), m_shared(std::make_shared<Shared>()) {}

SyncDispatcher::~SyncDispatcher() { Cancel(); }

AudioHandle SyncDispatcher::Add(std::uint32_t type, SyncProc proc, void* user) {
  // Counted up before the lock, so the first handle is 0x40000001 and an Add refused after Cancel
  // uses up a number.
  AudioHandle id = ++g_nextSync;
  std::lock_guard lock(m_shared->mutex);
  if (m_shared->cancelled) {
    return 0;
  }
  m_shared->entries.push_back(Entry{id, type, std::move(proc), user});
  if (!m_shared->started) {
    // The thread starts with the first callback, so streams without syncs cost no thread.
    m_shared->started = true;
    std::thread syncs(&SyncDispatcher::Run, m_shared, m_channel);
    NameThread(syncs, "stream syncs");
    syncs.detach();
  }
  return id;
}

void SyncDispatcher::Raise(std::uint32_t type) {
  std::lock_guard lock(m_shared->mutex);
  // An event raised before the first Add is dropped, not kept for later callbacks.
  if (!m_shared->cancelled && m_shared->started) {
    m_shared->events.push_back(type);
    m_shared->wake.notify_one();
  }
}

void SyncDispatcher::WaitUntilStarted(std::chrono::milliseconds atMost) {
  std::unique_lock lock(m_shared->mutex);
  m_shared->taken.wait_for(lock, atMost, [&] {
    return m_shared->cancelled || (m_shared->events.empty() && !m_shared->dispatching);
  });
}

void SyncDispatcher::Cancel() {
  std::lock_guard lock(m_shared->mutex);
  m_shared->cancelled = true;
  m_shared->events.clear();
  m_shared->entries.clear();
  m_shared->wake.notify_one();
  m_shared->taken.notify_all();
}

void SyncDispatcher::Run(std::shared_ptr<Shared> shared, AudioHandle channel) {
  std::unique_lock lock(shared->mutex);
  while (true) {
    shared->wake.wait(lock, [&] { return shared->cancelled || !shared->events.empty(); });
    if (shared->cancelled) {
      return;
    }
    std::uint32_t type = shared->events.front();
    shared->events.pop_front();
    shared->dispatching = true;
    // Copied because a callback may call Add while the lock is open, which can move the entries. A
    // callback added then does not get the current event.
    std::vector<Entry> due;
    for (const Entry& entry : shared->entries) {
      if (entry.type == type) {
        due.push_back(entry);
      }
    }
    for (const Entry& entry : due) {
      if (shared->cancelled) {
        return;
      }
      lock.unlock();
      // Cleared just before the last callback, not after it, so WaitUntilStarted does not wait for
      // that one to return. Earlier callbacks of the same event must return first.
      if (&entry == &due.back()) {
        std::lock_guard started(shared->mutex);
        shared->dispatching = false;
        shared->taken.notify_all();
      }
      entry.proc(entry.id, channel, 0, entry.user);
      lock.lock();
    }
    // Needed for an event that no entry matches: the loop above did not run, and dispatching would
    // stay set.
    shared->dispatching = false;
    shared->taken.notify_all();
  }
}

}  // namespace mv::engine
