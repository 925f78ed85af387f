/*
 * Runs each opening on its own thread and brings the results back through shared reports. Open
 * ends the old stream, begins a new opening and starts a worker; RunPending later feeds that
 * worker's reports to Apply, which updates the current stream and passes them on to the caller's
 * sink. Ended workers are collected at the next Open or RunningWorkers call.
 */
#include "playback/station_openings.h"

#include "playback/open_stream_worker.h"

namespace mv {

StationOpenings::StationOpenings(AudioLibrary& audio, std::function<void()> wake)
    : m_audio(audio), m_reports(std::make_shared<OpeningReports>(audio, std::move(wake))) {}

StationOpenings::~StationOpenings() {
  // Closed before the joins, so reports posted by workers still finishing are dropped.
  m_reports->Close();
  for (Worker& worker : m_workers) {
    worker.thread.join();
  }
}

void StationOpenings::StopAndFree() {
  if (m_audio.ChannelIsActive(m_stream) == BASS_ACTIVE_PLAYING) {
    m_audio.Stop();
  }
  m_reports->Forget();
  // An older opening still connecting ends now, its connection closed.
  m_audio.StreamCancelCreate();
  m_audio.StreamFree(m_stream);
  m_stream = 0;
}

void StationOpenings::Open(const std::string& address) {
  StopAndFree();
  JoinEnded();
  // A fresh counter for each opening: a late callback of the old stream still adds to its own, not
  // to this one.
  m_downloaded = std::make_shared<std::atomic<std::uint64_t>>(0);
  OpeningSetup setup{&m_audio,       m_reports,  m_reports->Begin(), m_bufferingPause,
                     m_wrapDownload, m_titleTap, m_downloaded};
  auto ended = std::make_shared<std::atomic<bool>>(false);
  // The thread owns copies of all it uses, and sets `ended` last, so joining a worker so marked
  // hardly blocks.
  m_workers.push_back({std::thread([setup, address, ended] {
                         OpenStreamWorker(setup, address);
                         *ended = true;
                       }),
                       ended});
  m_audio.Start();
}

// Leaves the current stream playing; only StopAndFree ends it.
Opening StationOpenings::BeginWithoutWorker() {
  m_audio.StreamCancelCreate();
  return m_reports->Begin();
}

void StationOpenings::RunPending(OpeningReportSink& sink) {
  WithSink(sink, [&] { m_reports->RunPending(*this); });
}

void StationOpenings::WaitAndRunPending(OpeningReportSink& sink, std::chrono::milliseconds atMost) {
  WithSink(sink, [&] { m_reports->WaitAndRunPending(*this, atMost); });
}

template <typename Run>
void StationOpenings::WithSink(OpeningReportSink& sink, Run run) {
  // The destructor clears m_sink even when a report's handling throws, so no pointer to a finished
  // call's sink remains.
  struct Reset {
    OpeningReportSink*& sink;
    ~Reset() { sink = nullptr; }
  } reset{m_sink};
  m_sink = &sink;
  run();
}

// The stream is updated before the sink hears of the report, so the sink sees the new state. A
// failure before any stream was created has nothing to free.
void StationOpenings::Apply(const OpeningReport& report) {
  if (const auto* created = std::get_if<StreamCreated>(&report)) {
    m_stream = created->handle;
  } else if (std::holds_alternative<StreamReady>(report)) {
    m_audio.ChannelPlay(m_stream, false);
  } else if (const auto* status = std::get_if<StatusReport>(&report);
             status && status->code == kStatusFailed && m_stream != 0) {
    // The opening gave up on a stream it created (too little audio in time).
    StopAndFree();
  }
  m_sink->Apply(report);
}

std::size_t StationOpenings::RunningWorkers() {
  JoinEnded();
  return m_workers.size();
}

void StationOpenings::JoinEnded() {
  for (auto it = m_workers.begin(); it != m_workers.end();) {
    if (*it->ended) {
      it->thread.join();
      it = m_workers.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace mv
