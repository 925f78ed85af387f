#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace mv {

// Tells the open radio directory that a listener started one of its stations
// (GET <server>/json/url/<uuid>), which its listening counts come from. Each click is sent once,
// on the reporter's own thread; its answer and any failure are ignored.
//
// Threads: StationStarted runs on the caller's thread and only queues; one worker thread, made
// at the first click, finds the servers and sends. The queue and the stop flag are guarded by
// m_lock; the destructor stops the worker, cancelling a request under way, and waits for it.
class ClickReporter {
 public:
  // `findServers` gives the base addresses to try in order, asked on the worker at the first
  // click (and again while it gives none).
  ClickReporter(std::function<std::vector<std::string>()> findServers, std::string agent);
  ~ClickReporter();
  ClickReporter(const ClickReporter&) = delete;
  ClickReporter& operator=(const ClickReporter&) = delete;

  // A station started playing; sends its click when `stationCode` is a directory code
  // (DirectoryCode), else does nothing. Returns at once.
  void StationStarted(std::string_view stationCode);

 private:
  void Run();
  void Send(const std::string& uuid);

  std::function<std::vector<std::string>()> m_findServers;
  std::string m_agent;
  // Worker only.
  std::vector<std::string> m_servers;
  std::atomic<bool> m_stopping{false};
  // -- guarded by m_lock
  std::mutex m_lock;
  std::condition_variable m_wake;
  std::deque<std::string> m_queue;
  std::thread m_worker;
};

}  // namespace mv
