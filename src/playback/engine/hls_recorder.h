#pragma once

// Threads: Start, Stop and the queries run on the caller's thread (the window's or the tool's
// main thread); OnTitle on any thread (the player's title tap calls it on the stream's sync
// thread). The reading and writing run on the recorder's own thread, which also calls the
// failure handler. One private lock guards the state they share.

#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "playback/hls_recording.h"
#include "playback/recorder.h"

namespace mv::engine {

// Records an HLS station, which FFmpeg plays straight from its index and which therefore never
// passes a download callback: the recorder reads the address itself with libavformat and copies
// the audio packets, never re-encoded, into files of the recordings folder named as every
// recording is (CreateRecordingFile): AAC from fragmented MP4 segments into ".m4a" (fragmented
// too, so that a file cut short still reads), everything else (MPEG-TS segments, packed audio)
// into MPEG-TS, ".ts". A new title starts a new file at the next packet; the title is the file's
// title tag (the service name in MPEG-TS). Ending a file writes its trailer, so it decodes. An
// address that cannot be opened or holds no HLS audio ends the recording as Unsupported; a write
// that fails ends it as DiskFull or WriteFailed and keeps what was written; the end of the
// station ends it without an error. Either end that comes by itself (not through Stop) is told to
// the end handler; a failure while stopping is too.
class HlsRecorder final : public HlsRecording {
 public:
  explicit HlsRecorder(RecordingEndHandler onEnd = {});
  ~HlsRecorder() override;
  HlsRecorder(const HlsRecorder&) = delete;
  HlsRecorder& operator=(const HlsRecorder&) = delete;

  // Starts recording `url` (ending a recording that runs); the request's content type is not
  // read. The error when the folder cannot be made; nothing is recording then.
  std::optional<RecordError> Start(const std::string& url,
                                   const RecordingRequest& request) override;
  // Ends the recording and waits until its last file is closed.
  void Stop() override;
  bool IsRecording() const override;
  // The files of the current or last recording, in the order they were begun.
  std::vector<std::filesystem::path> Files() const;
  // The error that ended the last recording, if one did.
  std::optional<RecordError> LastError() const;
  // The title playing now; the same title again changes nothing.
  void OnTitle(std::string_view title) override;

 private:
  class Copy;
  void Run(const std::string& url);

  const RecordingEndHandler m_onEnd;
  std::thread m_thread;
  std::atomic<bool> m_stop{false};

  // -- All the following fields are protected by m_mutex.
  mutable std::mutex m_mutex;
  bool m_active = false;
  std::filesystem::path m_folder;
  std::string m_station;
  std::string m_title;                     // the title of the open file, or of the first one
  std::optional<std::string> m_nextTitle;  // a new title waiting for the next packet
  std::vector<std::filesystem::path> m_files;
  std::optional<RecordError> m_lastError;
};

}  // namespace mv::engine
