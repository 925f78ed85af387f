#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "playback/audio_library.h"

namespace mv::engine {

// Runs one stream's sync callbacks on a thread of its own, one at a time, in the order the
// events came. Cancel never waits for a callback that is running: the thread is detached and
// keeps what it needs alive until that callback returns.
class SyncDispatcher {
 public:
  explicit SyncDispatcher(AudioHandle channel);
  ~SyncDispatcher();
  SyncDispatcher(const SyncDispatcher&) = delete;
  SyncDispatcher& operator=(const SyncDispatcher&) = delete;

  AudioHandle Add(std::uint32_t type, SyncProc proc, void* user);
  // Queues every callback registered for `type`.
  void Raise(std::uint32_t type);
  // Waits, at most `atMost`, until the callback of every event raised so far has started (a
  // callback may wait for the window, so it is never waited for itself).
  void WaitUntilStarted(std::chrono::milliseconds atMost);
  // No callback starts after this returns.
  void Cancel();

 private:
  struct Entry {
    AudioHandle id;
    std::uint32_t type;
    SyncProc proc;
    void* user;
  };
  struct Shared {
    // -- All the following fields are protected by mutex.
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable taken;
    bool dispatching = false;
    std::vector<Entry> entries;
    std::deque<std::uint32_t> events;
    bool cancelled = false;
    bool started = false;
  };

  static void Run(std::shared_ptr<Shared> shared, AudioHandle channel);

  AudioHandle m_channel;
  std::shared_ptr<Shared> m_shared;
};

}  // namespace mv::engine
