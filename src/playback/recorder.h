#pragma once

// Threads: Start, Stop and the queries run on the window's thread (or the tool's main thread);
// OnDownload runs on the stream's network thread; OnTitle on the stream's sync thread (through
// the player's title tap, never waiting for the window) or, in the tool, on the network thread.
// One private lock guards the whole state; the failure handler runs after it is released, on
// the thread that met the failure.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "playback/audio_library.h"
#include "playback/recording_format.h"

namespace mv {

enum class RecordErrorKind {
  Unsupported,   // the stream's type cannot be kept byte for byte, or its bytes are not of it
  NoFolder,      // the recordings folder cannot be made
  CannotCreate,  // a recording file cannot be created
  DiskFull,      // the disk (or the user's quota or file size limit) is full
  WriteFailed,   // any other write error
};

// Why a recording did not start or stopped. `path` is the folder or file concerned; `error` the
// system's error number (0 for Unsupported).
struct RecordError {
  RecordErrorKind kind;
  std::filesystem::path path;
  int error = 0;
};

// The language text key of the message that tells the user of an error.
std::string_view RecordErrorTextKey(RecordErrorKind kind);
// The error for the log: what failed, the system's text and the folder (never the file's name,
// which holds a song's title).
std::string DescribeForLog(const RecordError& error);
// DiskFull for a full disk, quota or file size limit, else WriteFailed.
RecordErrorKind WriteErrorKind(int error);

// A new file of a recording, open for writing.
struct RecordingFile {
  int fd = -1;
  std::filesystem::path path;
};
// Creates the file "Station - Song.ext" in `folder` (the start time stands for an unknown song),
// never over an existing file: " (2)" and on come before the extension. The error is
// CannotCreate or DiskFull.
std::variant<RecordingFile, RecordError> CreateRecordingFile(const std::filesystem::path& folder,
                                                             std::string_view station,
                                                             std::string_view song,
                                                             std::string_view extension);

struct RecordingRequest {
  std::filesystem::path folder;  // created when missing
  std::string station;           // the station's name, for the file names
  std::string contentType;       // the answer's Content-Type (ContentTypeOf)
  std::string title;             // the title playing now; may be empty
};

// Keeps a playing station's own bytes, as the stream's download callback hands them over (ICY
// metadata already cut out), in files of the recordings folder: one file per title, named
// "Station - Title.ext" (RecordingFileName), never over an existing file. A new title starts a
// new file at the next frame (MP3, AAC) or with its logical stream (Ogg, where the title comes
// from the stream's comments: a stream that began just before its title moves to the new file),
// so every file decodes on its own; MP3 files open with an ID3 tag holding the title. Until the
// first title is known (and at most kTitleWaitBytes), the bytes wait in memory so that the file
// gets its name. The last file ends before the frame the recording stopped in. A failed write
// ends the recording: what was written stays on disk.
class Recorder {
 public:
  using FailureHandler = std::function<void(const RecordError&)>;
  // Bytes kept while waiting for the first title: about 16 s of a 128 kbit/s station.
  static constexpr std::size_t kTitleWaitBytes = 256 * 1024;
  // Bytes looked through for the first frame (or Ogg stream) before the stream is taken to be
  // of another type than its answer said: a stream's first bytes may begin inside a frame, never
  // this far from the next one. A recording stopped before it found one ends with that error too.
  static constexpr std::size_t kStartSearchBytes = 64 * 1024;
  // The most a frame and the next one's header take (an ADTS frame of 8191 bytes).
  static constexpr std::size_t kStartKeptBytes = 2 * 8192;
  // How far into a new Ogg stream its title may come and still move the stream to its own file;
  // the comments follow the stream's first page within a few kilobytes.
  static constexpr std::size_t kStreamMoveBytes = 64 * 1024;

  explicit Recorder(FailureHandler onFailure = {});
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // Starts a recording (ending one that runs). The error when the type cannot be recorded or the
  // folder cannot be made; nothing is recording then.
  std::optional<RecordError> Start(const RecordingRequest& request);
  // Ends the recording; bytes still waiting for a title go to a file of their own.
  void Stop();
  bool IsRecording() const;
  // The files of the current or last recording, in the order they were begun.
  std::vector<std::filesystem::path> Files() const;
  // The error that ended the last recording, if one did.
  std::optional<RecordError> LastError() const;

  // The download callback's contract (DownloadProc): `length` > 0 is stream data, 0 the header
  // lines (ignored), a null `buffer` the end of the download, which ends the recording.
  void OnDownload(const void* buffer, std::uint32_t length);
  // The title shown now; the same title again changes nothing.
  void OnTitle(std::string_view title);

 private:
  // -- Called with m_mutex held.
  void Take(const std::uint8_t* data, std::size_t size);
  bool OpenFile(const std::uint8_t* start, std::size_t size);
  bool MoveNewStream();
  // Writes to the open file and notes where an Ogg stream begins in it.
  bool Keep(const std::uint8_t* data, std::size_t size);
  bool WriteBytes(const void* data, std::size_t size);
  void CloseFile();
  void FlushPending();
  void EndRecording();
  void Fail(RecordErrorKind kind, const std::filesystem::path& path, int error);

  const FailureHandler m_onFailure;

  // -- All the following fields are protected by m_mutex.
  mutable std::mutex m_mutex;
  bool m_active = false;
  RecordingContainer m_container = RecordingContainer::Mp3;
  std::filesystem::path m_folder;
  std::string m_station;
  std::string m_title;                     // the title of the open file, or of the next one
  std::optional<std::string> m_nextTitle;  // a new title waiting for its cut point
  bool m_needStart = true;                 // the next byte kept must begin a frame or stream
  std::size_t m_skipped = 0;               // bytes passed over looking for that start
  std::string m_startBytes;                // the newest of them, where a start may yet be seen
  std::string m_pending;                   // bytes waiting for the first title
  int m_fd = -1;
  std::filesystem::path m_path;
  std::uint64_t m_fileBytes = 0;
  std::uint64_t m_audioStart = 0;  // the file's bytes before the stream's, its tag
  std::optional<std::uint64_t> m_lastUnitStart;  // where the newest frame or page begins
  // Ogg: where in the open file the newest logical stream began, and its bytes since then.
  std::optional<std::uint64_t> m_streamStart;
  std::string m_streamBytes;
  std::vector<std::filesystem::path> m_files;
  std::optional<RecordError> m_lastError;
  std::optional<RecordError> m_unreported;
};

// The download callback to give StreamCreateURL so that the recorder gets the stream's bytes:
// every call goes to `inner` (may be empty), then to the recorder.
DownloadProc WithRecorder(DownloadProc inner, std::shared_ptr<Recorder> recorder);

}  // namespace mv
