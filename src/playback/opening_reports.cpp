/*
 * Moves reports from the threads that make them to the one that applies them. Post queues a report
 * under its opening's number and calls the wake function; RunPending later takes the reports out
 * one by one and hands them to the sink. Currency is tested at both ends, because Begin and Forget
 * take no lock and may supersede an opening while its reports wait. Wherever a report is dropped,
 * Drop frees the stream it may carry.
 */
#include "playback/opening_reports.h"

#include <exception>
#include <utility>

namespace mv {

OpeningReports::OpeningReports(AudioLibrary& audio, std::function<void()> wake)
    : m_audio(audio), m_wake(std::move(wake)) {}

OpeningReports::~OpeningReports() {
  Close();
}

Opening OpeningReports::Begin() {
  // Counting up before use makes the first opening 1, so 0 stays free for none.
  m_current = ++m_last;
  return m_last;
}

void OpeningReports::Forget() {
  m_current = 0;
}

void OpeningReports::Close() {
  std::deque<Pending> dropped;
  {
    std::lock_guard lock(m_mutex);
    m_closed = true;
    dropped.swap(m_pending);
    m_posted.notify_all();
  }
  // Freed after the lock is released, so posters do not wait for the audio library.
  for (const Pending& pending : dropped) Drop(pending.report);
}

void OpeningReports::Drop(const OpeningReport& report) {
  if (const auto* created = std::get_if<StreamCreated>(&report)) {
    m_audio.StreamFree(created->handle);
  }
}

bool OpeningReports::Post(Opening opening, OpeningReport report) {
  bool queued = false;
  {
    std::lock_guard lock(m_mutex);
    // Close sets its flag under this same lock, so nothing can be queued after Close has emptied
    // the queue.
    if (IsCurrent(opening)) {
      m_pending.push_back({opening, std::move(report)});
      m_posted.notify_all();
      queued = true;
    }
  }
  if (!queued) {
    // Not moved from: the report is still whole here.
    Drop(report);
    return false;
  }
  if (m_wake) m_wake();
  return true;
}

void OpeningReports::RunPending(OpeningReportSink& sink) {
  for (;;) {
    Pending next{0, StatusReport{}};
    {
      std::lock_guard lock(m_mutex);
      if (m_pending.empty()) return;
      next = std::move(m_pending.front());
      m_pending.pop_front();
    }
    if (!IsCurrent(next.opening)) {
      Drop(next.report);
      continue;
    }
    try {
      // Applied without the lock, so the sink may itself cause a Post.
      sink.Apply(next.report);
    } catch (...) {
      // What is still pending runs at the next wake; the window's error display shows this.
      if (m_wake) m_wake();
      throw;
    }
  }
}

void OpeningReports::WaitAndRunPending(OpeningReportSink& sink, std::chrono::milliseconds atMost) {
  {
    std::unique_lock lock(m_mutex);
    m_posted.wait_for(lock, atMost, [&] { return !m_pending.empty() || m_closed; });
  }
  RunPending(sink);
}

}  // namespace mv
