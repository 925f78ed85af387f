#pragma once

// Threads: Post runs on any thread (an opening's worker, the engine's sync and network threads,
// the Flash player's thread) and never waits for the player; everything else runs on the
// player's thread. One private lock guards the queue.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <variant>

#include "playback/audio_library.h"
#include "playback/status_report.h"

namespace mv {

// The number of one station opening; 0 is none.
using Opening = std::uint64_t;

// What the info line shows after an opening found a bit-rate tag, and what a click on it shows.
struct StreamInfo {
  std::string caption;            // "128 kbps - mp3"
  std::string sampleRateText;     // "44100 Hz"
  std::string channelLayoutText;  // " Stereo " or " Mono "
  bool operator==(const StreamInfo&) const = default;
};

// What became of an open stream's connection, as the engine reports it.
enum class StreamEvent {
  kReconnecting,  // the connection broke; the engine tries again on its schedule
  kReconnected,   // audio flows again
  kGaveUp,        // the engine stopped trying: the stream ends
};

// The stream an opening created; the player owns it from here.
struct StreamCreated {
  AudioHandle handle = 0;
};
// The opening buffered its stream and read its tags: the stream may play.
struct StreamReady {};
// A song title of the stream (its raw text) and how many of the stream's bytes had come in when
// it came, so that the title can wait until what is heard reaches it.
struct StreamTitle {
  std::string text;
  std::uint64_t atByte = 0;
};
// The Flash player's start of an RTMP station ended.
struct FlashStarted {
  bool playing = false;
};

// One report of an opening or of its stream's handlers.
using OpeningReport = std::variant<StatusReport, StreamCreated, StreamInfo, StreamTitle,
                                   StreamReady, StreamEvent, FlashStarted>;

// Where the reports of the current opening are applied, on the player's thread.
class OpeningReportSink {
 public:
  virtual ~OpeningReportSink() = default;
  virtual void Apply(const OpeningReport& report) = 0;
};

// The one path from the openings up to the player: each report is posted under its opening's
// number and the poster goes on at once; the player's thread applies the reports in the order
// they came and drops those of an opening that a newer one superseded (a stream such a report
// hands over is freed, since nobody else knows it). Once closed, every report is dropped.
class OpeningReports {
 public:
  // `wake` (any thread) asks the player's thread to call RunPending soon; may be empty for a
  // thread that waits with WaitAndRunPending.
  OpeningReports(AudioLibrary& audio, std::function<void()> wake);
  ~OpeningReports();
  OpeningReports(const OpeningReports&) = delete;
  OpeningReports& operator=(const OpeningReports&) = delete;

  // -- player's thread
  // A new opening; every older one is superseded.
  Opening Begin();
  // No opening is current any more.
  void Forget();
  // Drops every pending and later report.
  void Close();
  // Applies the pending reports of the current opening to `sink`, in order. A report whose
  // application throws lets the rest wait for the next run, and the exception goes on.
  void RunPending(OpeningReportSink& sink);
  // For a thread without an event loop: waits until a report comes or `atMost` passed, then
  // runs what is pending.
  void WaitAndRunPending(OpeningReportSink& sink, std::chrono::milliseconds atMost);

  // -- any thread
  bool IsCurrent(Opening opening) const { return !m_closed && m_current == opening; }
  // Queues `report` of `opening`; false (and dropped) when that opening is no longer current.
  bool Post(Opening opening, OpeningReport report);

 private:
  struct Pending {
    Opening opening;
    OpeningReport report;
  };
  void Drop(const OpeningReport& report);

  AudioLibrary& m_audio;
  const std::function<void()> m_wake;
  std::atomic<Opening> m_current{0};
  std::atomic<bool> m_closed{false};
  Opening m_last = 0;  // player's thread only
  // -- All the following fields are protected by m_mutex.
  std::mutex m_mutex;
  std::condition_variable m_posted;
  std::deque<Pending> m_pending;
};

}  // namespace mv
