/*
 * Cuts a stream's downloaded bytes into one playable file per title. OnDownload feeds each piece
 * to Take, which looks for the first frame, holds bytes back until a title names them, then writes
 * through OpenFile, Keep and WriteBytes; OnTitle only names the next song, and the switch happens
 * at a cut point in the bytes. One mutex guards the state: the public methods lock it, and the
 * private ones expect it held. A failure is stored by Fail and handed to the failure handler only
 * after the lock is released, so the handler may call the recorder again.
 */
#include "playback/recorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <utility>

#include "base/log.h"
#include "playback/recording_names.h"

namespace mv {
namespace {

constexpr int kMaxNameTries = 1000;

// The start time names a file whose song is not known.
std::string NowText() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  // Dots stand between the hours, minutes and seconds because some file systems refuse a colon in
  // a name. The result has 19 characters, well within the buffer.
  std::strftime(text, sizeof text, "%Y-%m-%d %H.%M.%S", &local);
  return text;
}

// A used-up quota and a file grown past the size limit count as a full disk too.
bool IsFullDisk(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

}  // namespace

std::string DescribeForLog(const RecordError& e) {
  std::string what;
  switch (e.kind) {
    case RecordErrorKind::Unsupported: return "the stream's bytes are of no type it can keep";
    case RecordErrorKind::NoFolder: what = "the folder cannot be made: "; break;
    case RecordErrorKind::CannotCreate: what = "a file cannot be created: "; break;
    case RecordErrorKind::DiskFull: what = "the disk is full: "; break;
    case RecordErrorKind::WriteFailed: what = "writing failed: "; break;
  }
  // The folder only: a file's name holds the song's title.
  std::filesystem::path folder =
      e.kind == RecordErrorKind::NoFolder ? e.path : e.path.parent_path();
  return what + std::strerror(e.error) + " in " + folder.string();
}

RecordErrorKind WriteErrorKind(int error) {
  return IsFullDisk(error) ? RecordErrorKind::DiskFull : RecordErrorKind::WriteFailed;
}

// Tries the plain name first, then endings " (2)", " (3)" and so on up to 1000. O_EXCL makes the
// check and the creation one step, so an existing file is never opened or overwritten. Only EEXIST
// leads to another try; another error ends the search at once. The caller owns the returned
// descriptor and must close it.
std::variant<RecordingFile, RecordError> CreateRecordingFile(const std::filesystem::path& folder,
                                                             std::string_view station,
                                                             std::string_view song,
                                                             std::string_view extension) {
  const std::string name = song.empty() ? NowText() : std::string(song);
  for (int n = 1; n <= kMaxNameTries; ++n) {
    std::string ending =
        n == 1 ? std::string(extension) : " (" + std::to_string(n) + ")" + std::string(extension);
    std::filesystem::path path = folder / RecordingFileName(station, name, ending, "Melodivanta");
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return RecordingFile{fd, path};
    if (errno != EEXIST) {
      int error = errno;
      return RecordError{
          IsFullDisk(error) ? RecordErrorKind::DiskFull : RecordErrorKind::CannotCreate, path,
          error};
    }
  }
  // The empty last part leaves a trailing separator, so parent_path() in DescribeForLog gives this
  // folder and not the one above it.
  return RecordError{RecordErrorKind::CannotCreate, folder / "", EEXIST};
}

std::string_view RecordErrorTextKey(RecordErrorKind kind) {
  switch (kind) {
    case RecordErrorKind::Unsupported: return "068";
    case RecordErrorKind::NoFolder: return "067";
    case RecordErrorKind::DiskFull: return "066";
    case RecordErrorKind::CannotCreate:
    case RecordErrorKind::WriteFailed: return "069";
  }
  return "069";
}

Recorder::Recorder(FailureHandler onFailure) : m_onFailure(std::move(onFailure)) {}

// Completes the open file, but a failure on the way is only logged: the handler is not called from
// here.
Recorder::~Recorder() {
  std::lock_guard lock(m_mutex);
  EndRecording();
}

// Two errors can come out of one call: a failure while ending the previous recording goes to the
// handler, while the reason this one cannot start is returned.
std::optional<RecordError> Recorder::Start(const RecordingRequest& request) {
  std::optional<RecordError> report;
  std::optional<RecordError> refused;
  {
    std::lock_guard lock(m_mutex);
    // Must come before the resets below, as it still reads the old file list and may set the last
    // error.
    EndRecording();
    report = std::exchange(m_unreported, std::nullopt);
    m_files.clear();
    m_lastError.reset();
    std::optional<RecordingContainer> container = ContainerForMediaType(request.contentType);
    // create_directories also returns false for a folder that already exists, so the error code
    // decides.
    std::error_code ec;
    if (!container) {
      refused = RecordError{RecordErrorKind::Unsupported, {}, 0};
    } else if (std::filesystem::create_directories(request.folder, ec); ec) {
      refused = RecordError{RecordErrorKind::NoFolder, request.folder, ec.value()};
    } else {
      m_active = true;
      m_container = *container;
      m_folder = request.folder;
      m_station = request.station;
      m_title = request.title;
      m_nextTitle.reset();
      m_needStart = true;
      m_skipped = 0;
      m_startBytes.clear();
    }
    if (refused) {
      m_lastError = refused;
      LogWarning("record", "recording not started: " + DescribeForLog(*refused));
    }
  }
  if (report && m_onFailure) m_onFailure(*report);
  return refused;
}

void Recorder::Stop() {
  std::optional<RecordError> report;
  {
    std::lock_guard lock(m_mutex);
    EndRecording();
    report = std::exchange(m_unreported, std::nullopt);
  }
  if (report && m_onFailure) m_onFailure(*report);
}

bool Recorder::IsRecording() const {
  std::lock_guard lock(m_mutex);
  return m_active;
}

std::vector<std::filesystem::path> Recorder::Files() const {
  std::lock_guard lock(m_mutex);
  return m_files;
}

std::optional<RecordError> Recorder::LastError() const {
  std::lock_guard lock(m_mutex);
  return m_lastError;
}

// A null buffer marks the end of the download and ends the recording; a piece of length 0 is
// ignored.
void Recorder::OnDownload(const void* buffer, std::uint32_t length) {
  std::optional<RecordError> report;
  {
    std::lock_guard lock(m_mutex);
    if (buffer == nullptr) {
      EndRecording();
    } else if (length > 0 && m_active) {
      Take(static_cast<const std::uint8_t*>(buffer), length);
    }
    report = std::exchange(m_unreported, std::nullopt);
  }
  if (report && m_onFailure) m_onFailure(*report);
}

void Recorder::OnTitle(std::string_view title) {
  std::optional<RecordError> report;
  {
    std::lock_guard lock(m_mutex);
    if (!m_active || title.empty()) return;
    bool ogg = m_container == RecordingContainer::Ogg || m_container == RecordingContainer::Opus;
    if (m_fd < 0 && ogg && !m_pending.empty()) {
      // An Ogg title names a stream that begins now, not the one the waiting bytes hold.
      FlushPending();
      m_nextTitle = std::string(title);
    } else if (m_fd < 0 && !m_nextTitle) {
      // No file yet: the waiting bytes belong to this song.
      m_title = title;
      // With nothing waiting yet this does nothing, and the title is kept for the first file.
      FlushPending();
    } else if (title != (m_nextTitle ? *m_nextTitle : m_title)) {
      // Compared with the newest title known, waiting or current, so a repeated title does not cut
      // the song in two.
      m_nextTitle = std::string(title);
    }
    report = std::exchange(m_unreported, std::nullopt);
  }
  if (report && m_onFailure) m_onFailure(*report);
}

void Recorder::Take(const std::uint8_t* data, std::size_t size) {
  if (m_needStart) {
    // A frame counts once the next one is seen to follow it, which may be in a later piece.
    m_startBytes.append(reinterpret_cast<const char*>(data), size);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(m_startBytes.data());
    std::optional<std::size_t> start = NextCutPoint(m_container, bytes, m_startBytes.size());
    if (!start) {
      m_skipped += size;
      // The answer named a type its bytes are not.
      if (m_skipped > kStartSearchBytes) {
        Fail(RecordErrorKind::Unsupported, m_folder / "", 0);
      } else if (m_startBytes.size() > kStartKeptBytes) {
        // Keeps only the tail, so the search buffer stays bounded while a frame split between
        // pieces can still be found. m_skipped goes on counting every searched byte.
        m_startBytes.erase(0, m_startBytes.size() - kStartKeptBytes);
      }
      return;
    }
    // Cleared before the call below, which then takes the path for found audio instead of
    // searching again.
    m_needStart = false;
    const std::string found = std::exchange(m_startBytes, {}).substr(*start);
    Take(reinterpret_cast<const std::uint8_t*>(found.data()), found.size());
    return;
  }
  if (m_fd < 0) {
    m_pending.append(reinterpret_cast<const char*>(data), size);
    // Without a title the bytes wait up to the limit, then go to a file named by the time.
    if (!m_title.empty() || m_pending.size() > kTitleWaitBytes) FlushPending();
    return;
  }
  // A start of 0 means the file itself begins with this stream, so there is nothing to split off
  // and the title waits for the next cut point.
  if (m_nextTitle && m_streamStart.value_or(0) > 0) {
    if (!MoveNewStream()) return;
  } else if (m_nextTitle) {
    // In a piece of 1000 bytes with the cut at 300, the old file gets 300 bytes and the new one
    // 700. Without a cut the whole piece goes to the old file and the title waits on.
    if (std::optional<std::size_t> cut = NextCutPoint(m_container, data, size)) {
      if (!Keep(data, *cut)) return;
      CloseFile();
      m_title = std::exchange(m_nextTitle, std::nullopt).value();
      data += *cut;
      size -= *cut;
      if (!OpenFile(data, size)) return;
    }
  }
  Keep(data, size);
}

// For a file of 1000 bytes whose newest stream began at 900, the file is cut to 900 and the 100
// remembered bytes open the next one.
bool Recorder::MoveNewStream() {
  // The new Ogg stream began before its title was known: it moves to a file of its own.
  if (::ftruncate(m_fd, static_cast<off_t>(*m_streamStart)) != 0) {
    Fail(RecordErrorKind::WriteFailed, m_path, errno);
    return false;
  }
  // Moved to a local because OpenFile clears m_streamBytes, which would leave `bytes` dangling.
  std::string moved = std::exchange(m_streamBytes, {});
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(moved.data());
  CloseFile();
  m_title = std::exchange(m_nextTitle, std::nullopt).value();
  return OpenFile(bytes, moved.size()) && Keep(bytes, moved.size());
}

bool Recorder::Keep(const std::uint8_t* data, std::size_t size) {
  // Read before writing, as WriteBytes advances it; positions found in the piece become file
  // offsets by adding it.
  std::uint64_t offset = m_fileBytes;
  if (!WriteBytes(data, size)) return false;
  if (auto last = LastUnitStart(m_container, data, size)) m_lastUnitStart = offset + *last;
  if (m_container != RecordingContainer::Ogg && m_container != RecordingContainer::Opus) {
    return true;
  }
  std::optional<std::size_t> newest;
  // Steps one byte past each find, so the last stream start in the piece wins.
  for (std::size_t at = 0; auto found = NextCutPoint(m_container, data + at, size - at);) {
    newest = at + *found;
    at = *newest + 1;
  }
  if (newest) {
    m_streamStart = offset + *newest;
    m_streamBytes.assign(reinterpret_cast<const char*>(data) + *newest, size - *newest);
  } else if (m_streamStart) {
    m_streamBytes.append(reinterpret_cast<const char*>(data), size);
  }
  // A stream this long is no longer copied in memory, so it stays in its file and a later title
  // waits for the next cut point.
  if (m_streamBytes.size() > kStreamMoveBytes) {
    m_streamStart.reset();
    m_streamBytes.clear();
  }
  return true;
}

void Recorder::FlushPending() {
  if (m_pending.empty()) return;
  std::string bytes = std::exchange(m_pending, {});
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  if (OpenFile(data, bytes.size())) Keep(data, bytes.size());
}

bool Recorder::OpenFile(const std::uint8_t* start, std::size_t size) {
  // Only the extension follows the Opus check; m_container stays as the media type gave it.
  RecordingContainer container = m_container;
  if (container == RecordingContainer::Ogg && IsOpusStart(start, size)) {
    container = RecordingContainer::Opus;
  }
  auto created = CreateRecordingFile(m_folder, m_station, m_title, ExtensionOf(container));
  if (const auto* error = std::get_if<RecordError>(&created)) {
    Fail(error->kind, error->path, error->error);
    return false;
  }
  auto& file = std::get<RecordingFile>(created);
  m_fd = file.fd;
  m_path = file.path;
  m_fileBytes = 0;
  m_lastUnitStart.reset();
  m_streamStart.reset();
  m_streamBytes.clear();
  m_files.push_back(m_path);
  if (container == RecordingContainer::Mp3 && !m_title.empty()) {
    std::string tag = Id3TitleTag(m_title);
    if (!WriteBytes(tag.data(), tag.size())) return false;
  }
  // The tag's bytes are counted in m_fileBytes, so this is where the audio begins behind it.
  m_audioStart = m_fileBytes;
  return true;
}

// write may take only part of the data, so the loop goes on with the rest. A result of 0 sets no
// errno and is treated as a full disk.
bool Recorder::WriteBytes(const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t written = ::write(m_fd, p, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      int error = written < 0 ? errno : ENOSPC;
      Fail(WriteErrorKind(error), m_path, error);
      return false;
    }
    p += written;
    size -= static_cast<std::size_t>(written);
    m_fileBytes += static_cast<std::uint64_t>(written);
  }
  return true;
}

void Recorder::CloseFile() {
  if (m_fd >= 0) {
    ::close(m_fd);
    m_fd = -1;
  }
}

void Recorder::EndRecording() {
  if (!m_active) return;
  // Sets only the last error, not the unreported one, so the handler is not called for it.
  if (m_needStart && m_skipped > 0 && m_files.empty()) {
    // Stopped before the bytes ever showed a frame of the answer's type.
    m_lastError = RecordError{RecordErrorKind::Unsupported, m_folder / "", 0};
    LogWarning("record", "recording stopped: " + DescribeForLog(*m_lastError));
  }
  FlushPending();
  // m_active is tested again because flushing may have failed and ended the recording.
  if (m_active && m_nextTitle && m_streamStart.value_or(0) > 0) MoveNewStream();
  // The recording ends where it was stopped, mostly inside a frame: the file ends before it, so
  // its last frame decodes whole.
  if (m_fd >= 0 && m_lastUnitStart.value_or(0) > m_audioStart &&
      ::ftruncate(m_fd, static_cast<off_t>(*m_lastUnitStart)) != 0) {
    LogWarning("record", std::string("the last frame stays cut: ") + std::strerror(errno));
  }
  CloseFile();
  m_active = false;
  m_nextTitle.reset();
}

// Clearing m_active makes later pieces and titles pass unused until the next Start. The error
// waits in m_unreported for the public method that holds the lock.
void Recorder::Fail(RecordErrorKind kind, const std::filesystem::path& path, int error) {
  CloseFile();
  m_active = false;
  m_pending.clear();
  m_startBytes.clear();
  m_nextTitle.reset();
  m_lastError = m_unreported = RecordError{kind, path, error};
  LogError("record", "recording stopped: " + DescribeForLog(*m_lastError));
}

// The returned callback shares ownership of the recorder, which therefore lives as long as the
// callback. `inner` may be empty, `recorder` may not.
DownloadProc WithRecorder(DownloadProc inner, std::shared_ptr<Recorder> recorder) {
  return [inner = std::move(inner), recorder = std::move(recorder)](
             const void* buffer, std::uint32_t length, void* user) {
    if (inner) inner(buffer, length, user);
    recorder->OnDownload(buffer, length);
  };
}

}  // namespace mv
