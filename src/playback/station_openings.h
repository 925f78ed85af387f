#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <thread>

#include "playback/audio_library.h"
#include "playback/opening_reports.h"
#include "playback/stream_meta.h"

namespace mv {

// The openings of stations and the stream they leave: starts each opening's worker, keeps the
// path of their reports and the one current stream. Made, used and destroyed on the player's
// thread. Workers never wait for it; nothing waits for them except the destructor, which runs
// once the audio library was freed (so none of them is still connecting).
class StationOpenings final : private OpeningReportSink {
 public:
  // `wake` as for OpeningReports.
  StationOpenings(AudioLibrary& audio, std::function<void()> wake);
  ~StationOpenings() override;
  StationOpenings(const StationOpenings&) = delete;
  StationOpenings& operator=(const StationOpenings&) = delete;

  // Holds the output if the current stream plays, forgets the opening in progress (an older
  // creation still connecting ends at once) and frees the current stream.
  void StopAndFree();
  // Ends what plays and opens `address` on a worker of its own under a new opening; the output
  // runs again, and the new stream is heard once it is ready.
  void Open(const std::string& address);
  // A new opening without a worker (the Flash player's start); older ones stop.
  Opening BeginWithoutWorker();
  // Every later report is dropped.
  void Close() { m_reports->Close(); }

  // Applies the pending reports of the current opening: a created stream becomes the current
  // one, a ready one plays, a failed opening's stream is freed; each then goes to `sink`.
  void RunPending(OpeningReportSink& sink);
  // For a thread without an event loop, as OpeningReports::WaitAndRunPending.
  void WaitAndRunPending(OpeningReportSink& sink, std::chrono::milliseconds atMost);
  // Where the Flash player's start reports.
  const std::shared_ptr<OpeningReports>& Reports() const { return m_reports; }

  AudioHandle Stream() const { return m_stream; }
  // The current stream's own bytes so far.
  std::uint64_t Downloaded() const { return m_downloaded ? m_downloaded->load() : 0; }

  std::size_t RunningWorkers();
  void SetBufferingPause(std::chrono::milliseconds pause) { m_bufferingPause = pause; }
  // Every later opening hands its stream's download callback through `wrap`.
  void SetDownloadWrap(std::function<DownloadProc(DownloadProc)> wrap) {
    m_wrapDownload = std::move(wrap);
  }
  // Every later opening hands its stream's titles to `tap` on the stream's sync thread.
  void SetTitleTap(TitleTap tap) { m_titleTap = std::move(tap); }

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> ended;
  };
  void Apply(const OpeningReport& report) override;
  template <typename Run>
  void WithSink(OpeningReportSink& sink, Run run);
  void JoinEnded();

  AudioLibrary& m_audio;
  std::shared_ptr<OpeningReports> m_reports;
  OpeningReportSink* m_sink = nullptr;  // while RunPending runs
  AudioHandle m_stream = 0;
  DownloadCount m_downloaded;
  std::chrono::milliseconds m_bufferingPause{10};
  std::function<DownloadProc(DownloadProc)> m_wrapDownload;
  TitleTap m_titleTap;
  std::list<Worker> m_workers;
};

}  // namespace mv
