/*
 * Hands started stations from the callers to one worker thread through a queue, and the worker
 * makes a request to the directory of each. StationStarted pushes and wakes; Run pops under the
 * lock but calls Send without it, so a slow request holds up no caller. The destructor's
 * m_stopping both ends the wait in Run and makes the progress callback cancel a running transfer.
 */
#include "catalogue/click_reporter.h"

#include "base/curl_transfer.h"
#include "base/log.h"
#include "catalogue/directory_stations.h"

namespace mv {

ClickReporter::ClickReporter(std::function<std::vector<std::string>()> findServers,
                             std::string agent)
    : m_findServers(std::move(findServers)), m_agent(std::move(agent)) {}

ClickReporter::~ClickReporter() {
  {
    std::lock_guard lock(m_lock);
    m_stopping = true;
  }
  m_wake.notify_all();
  if (m_worker.joinable()) m_worker.join();
}

void ClickReporter::StationStarted(std::string_view stationCode) {
  std::optional<std::string> uuid = DirectoryUuid(stationCode);
  if (!uuid) return;
  {
    std::lock_guard lock(m_lock);
    m_queue.push_back(std::move(*uuid));
    // Checked under the lock, so two first clicks at the same time cannot both start a worker.
    if (!m_worker.joinable()) m_worker = std::thread([this] { Run(); });
  }
  m_wake.notify_one();
}

void ClickReporter::Run() {
  for (;;) {
    std::string uuid;
    {
      std::unique_lock lock(m_lock);
      m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
      // Tested before the queue is read, so clicks still waiting at shutdown are dropped.
      if (m_stopping) return;
      uuid = std::move(m_queue.front());
      m_queue.pop_front();
    }
    Send(uuid);
  }
}

void ClickReporter::Send(const std::string& uuid) {
  if (m_servers.empty()) m_servers = m_findServers();
  const TransferProgress goOn = [this](long long, long long) { return !m_stopping; };
  const FetchLimits limits{10, 10, 64u << 10};
  // The next server is asked only when this one gave no answer at all, so a click counts once.
  for (const std::string& server : m_servers) {
    FetchedBody answer = FetchToMemory(server + "/json/url/" + uuid, m_agent, limits, goOn);
    if (answer.failure == TransferFailure::kCancelled) return;
    if (answer.status != 0) return;
    LogDebug("directory", "click not delivered to " + AddressForLog(server));
  }
}

}  // namespace mv
