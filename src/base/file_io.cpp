/*
 * Reads, maps, appends to and replaces files through POSIX calls, reporting most failures as
 * FileError. ReadWholeFile and OpenFile both open through OpenWhole, which checks type and size on
 * the open descriptor, and MappedFile maps the descriptor of an OpenFile. A replacement goes
 * through AtomicFile: construct, Write, then Commit, which runs Finish itself before the rename.
 * Its constructor first calls RemoveStaleTemporaryFiles, which tells a live writer's file from an
 * abandoned one by the lock that AtomicFile holds. AppendToFile instead changes the file in place.
 */
#include "base/file_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

#include "base/log.h"

namespace mv {

// A given `reason` replaces both the system's text and the number in the message; errorCode()
// returns the code either way.
FileError::FileError(const std::string& path, int errorCode, const std::string& action,
                     const std::string& reason)
    : std::runtime_error("Cannot " + action + " file \"" + path + "\". " +
                         (reason.empty() ? std::string(std::strerror(errorCode)) + " (" +
                                               std::to_string(errorCode) + ")"
                                         : reason)),
      m_errorCode(errorCode) {}

namespace {

// umask(2) can only be read by setting it, which races with every other thread creating a file
// meanwhile (they would create it world-writable): the kernel shows it in /proc instead.
mode_t CurrentUmask() {
  std::FILE* status = std::fopen("/proc/self/status", "re");
  // The fallback, also used when no Umask line is found, gives shared files the mode 0666 & ~022 =
  // 0644.
  if (!status) return 022;
  mode_t mask = 022;
  char line[256];
  unsigned value = 0;
  while (std::fgets(line, sizeof line, status)) {
    if (std::sscanf(line, "Umask: %o", &value) == 1) {
      mask = static_cast<mode_t>(value & 0777);
      break;
    }
  }
  std::fclose(status);
  return mask;
}

// Owns one descriptor, with -1 for none. Moving or releasing leaves -1 behind, so a descriptor is
// closed by one owner only.
class Fd {
 public:
  explicit Fd(int fd) : m_fd(fd) {}
  ~Fd() {
    if (m_fd >= 0) ::close(m_fd);
  }
  Fd(Fd&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return m_fd; }
  int release() { return std::exchange(m_fd, -1); }

 private:
  int m_fd;
};

// Writes every byte; 0, or the error that stopped it.
int WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    // write may take fewer bytes than asked, for instance as the disk fills up; the loop then
    // offers the rest, and the next call reports the error.
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return 0;
}

// mkostemp replaces the six X of the pattern with letters and digits.
constexpr std::string_view kTemporaryMark = ".tmp-";
// AtomicFile builds its pattern from these two constants and RemoveStaleTemporaryFiles matches
// names by them, so a leftover is recognised only while both use the same values.
constexpr std::size_t kUniqueLength = 6;

}  // namespace

namespace {

// Opens a file to read whole: a regular file of at most `limit` bytes, as `st` tells. Logs and
// throws FileError.
Fd OpenWhole(const std::string& path, std::size_t limit, struct stat& st) {
  auto fail = [&path](const char* action, int error, const std::string& reason = {}) {
    LogWarning("file", std::string("cannot ") + action + " " + path + ": " +
                           (reason.empty() ? std::strerror(error) : reason));
    return FileError(path, error, action, reason);
  };
  // Without O_NONBLOCK, opening a FIFO waits for a writer; a regular file ignores the flag.
  Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) throw fail("open", errno);
  // Examining the descriptor rather than the path means that the file checked is the file read,
  // even if the path is replaced in between.
  if (::fstat(fd.get(), &st) != 0) throw fail("read", errno);
  if (S_ISDIR(st.st_mode)) throw fail("read", EISDIR);
  if (!S_ISREG(st.st_mode)) throw fail("read", EINVAL, "It is not a regular file.");
  if (static_cast<std::uintmax_t>(st.st_size) > limit) throw fail("read", EFBIG);
  return fd;
}

}  // namespace

std::string ReadWholeFile(const std::string& path, std::size_t limit) {
  struct stat st {};
  Fd fd = OpenWhole(path, limit, st);
  std::string data;
  // The size only saves reallocations. The loop reads to the end of the file, so one that reports
  // size 0, as many under /proc do, still comes whole.
  data.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      int error = errno;
      LogWarning("file", "cannot read " + path + ": " + std::strerror(error));
      throw FileError(path, error, "read");
    }
    if (n == 0) break;
    // The file may grow while it is read.
    if (data.size() + static_cast<std::size_t>(n) > limit) throw FileError(path, EFBIG, "read");
    data.append(buffer, static_cast<std::size_t>(n));
  }
  return data;
}

OpenFile::OpenFile(const std::string& path, std::size_t limit) : m_path(path) {
  struct stat st {};
  Fd fd = OpenWhole(path, limit, st);
  m_size = static_cast<std::size_t>(st.st_size);
  // Size and change time, to the nanosecond, are what ReadAt compares to notice a change in place.
  m_changedSeconds = st.st_mtim.tv_sec;
  m_changedNanoseconds = st.st_mtim.tv_nsec;
  m_fd = fd.release();
}

OpenFile::~OpenFile() {
  ::close(m_fd);
}

// pread leaves the descriptor's position alone, so calls do not disturb each other. After a false
// result `out` may already hold part of the bytes.
bool OpenFile::ReadAt(std::size_t offset, std::size_t length, char* out) const {
  auto fail = [this](const std::string& reason) {
    LogWarning("file", "cannot read " + m_path + " again: " + reason);
    return false;
  };
  auto changed = [&] {
    // exchange returns the old value: the first call finds false and logs, later ones only return
    // false.
    return m_changeLogged.exchange(true) ? false : fail("another program changed it");
  };
  struct stat st {};
  if (::fstat(m_fd, &st) != 0) return fail(std::strerror(errno));
  if (static_cast<std::uintmax_t>(st.st_size) != m_size || st.st_mtim.tv_sec != m_changedSeconds ||
      st.st_mtim.tv_nsec != m_changedNanoseconds) {
    return changed();
  }
  // Subtracting after the offset check avoids an overflowing sum: with size 100, offset 90 and
  // length 20, 20 > 10 fails.
  if (offset > m_size || length > m_size - offset) return fail("it ends before what is asked");
  while (length > 0) {
    ssize_t n = ::pread(m_fd, out, length, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(std::strerror(errno));
    // Shortened between the check and the read.
    if (n == 0) return changed();
    out += n;
    offset += static_cast<std::size_t>(n);
    length -= static_cast<std::size_t>(n);
  }
  return true;
}

MappedFile::MappedFile(const std::string& path, std::size_t limit)
    : MappedFile(OpenFile(path, limit)) {}

MappedFile::MappedFile(const OpenFile& file) : m_size(file.size()) {
  // mmap refuses a length of 0, so an empty file stays unmapped and bytes() is an empty view.
  if (m_size == 0) return;
  void* data = ::mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE, file.m_fd, 0);
  if (data == MAP_FAILED) {
    int error = errno;
    m_size = 0;
    LogWarning("file", "cannot map " + file.path() + ": " + std::strerror(error));
    throw FileError(file.path(), error, "read");
  }
  m_data = static_cast<const char*>(data);
  ::madvise(data, m_size, MADV_SEQUENTIAL);
}

MappedFile::~MappedFile() {
  if (m_data != nullptr) ::munmap(const_cast<char*>(m_data), m_size);
}

void MappedFile::Release(std::size_t offset) {
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  // Rounds down to a whole page, as the rest of that page may still be unread: with 4096-byte
  // pages, offset 10000 gives 8192. An offset at or below what was already released does nothing.
  std::size_t end = std::min(offset, m_size) / page * page;
  if (m_data == nullptr || end <= m_released) return;
  ::madvise(const_cast<char*>(m_data) + m_released, end - m_released, MADV_DONTNEED);
  m_released = end;
}

// `m_temporary` is built from `m_path`, since the parameter has been moved from by then; this
// relies on `m_path` being declared first.
AtomicFile::AtomicFile(std::string path, FileAccess access)
    : m_path(std::move(path)),
      m_temporary(m_path + std::string(kTemporaryMark) + std::string(kUniqueLength, 'X')),
      m_access(access) {
  // A writer killed before its rename left its file here; a target outside the data folder (an
  // export) is cleaned by nothing else.
  RemoveStaleTemporaryFiles(m_path, std::chrono::minutes(1));
  // Writes the chosen name into `m_temporary` itself. Being in the target's folder keeps the later
  // rename within one file system.
  m_fd = ::mkostemp(m_temporary.data(), O_CLOEXEC);
  if (m_fd < 0) {
    int error = errno;
    LogError("file", "cannot create a temporary file beside " + m_path + ": " +
                         std::strerror(error));
    throw FileError(m_path, error, "create");
  }
  // The lock ends with the writer's process.
  ::flock(m_fd, LOCK_EX);
}

AtomicFile::~AtomicFile() {
  if (m_fd >= 0) ::close(m_fd);
  // Also covers a file that was finished but not renamed, and a Commit that threw.
  if (!m_committed) ::unlink(m_temporary.c_str());
}

// The error comes as an argument because logging may change errno before the exception is built.
void AtomicFile::Fail(const char* action, int error) {
  LogError("file", std::string("cannot ") + action + " " + m_path + ": " + std::strerror(error));
  throw FileError(m_path, error, action);
}

void AtomicFile::Write(std::string_view bytes) {
  // Finish leaves -1 here, so a Write after it fails instead of reaching a closed descriptor.
  if (m_fd < 0) Fail("write", EBADF);
  if (const int error = WriteAll(m_fd, bytes)) Fail("write", error);
}

void AtomicFile::Finish() {
  // Lets Commit follow an explicit Finish.
  if (m_fd < 0) return;
  // mkostemp creates the file 0600; a settings or station file is an ordinary user file.
  if (m_access == FileAccess::kShared) ::fchmod(m_fd, 0666 & ~CurrentUmask());
  // Must come before the rename: otherwise a crash could leave the new name on a file whose bytes
  // had not reached the disk.
  if (::fsync(m_fd) != 0) Fail("write", errno);
  int fd = m_fd;
  // Cleared before close, so that when close fails the destructor does not close the same number
  // again; another thread may have been given it by then.
  m_fd = -1;
  if (::close(fd) != 0) Fail("write", errno);
}

void AtomicFile::Commit() {
  Finish();
  // rename swaps the file in one step, so a reader finds either the old contents or the new. The
  // flag is set only after it succeeds.
  if (::rename(m_temporary.c_str(), m_path.c_str()) != 0) Fail("replace", errno);
  m_committed = true;
}

void WriteFileAtomically(const std::string& path, std::string_view contents, FileAccess access) {
  AtomicFile file(path, access);
  file.Write(contents);
  file.Commit();
}

bool AppendToFile(const std::string& path, std::string_view bytes) {
  auto fail = [&path](const char* action, int error) {
    LogError("file", std::string("cannot ") + action + " " + path + ": " + std::strerror(error));
    throw FileError(path, error, action);
  };
  // Without O_CREAT a missing file gives ENOENT. Reading is needed to inspect the tail, and
  // O_APPEND puts the bytes at the end as it stands after the truncation below.
  Fd fd(::open(path.c_str(), O_RDWR | O_APPEND | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) {
    if (errno == ENOENT) return false;
    fail("write", errno);
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) fail("write", errno);
  if (!S_ISREG(st.st_mode)) fail("write", EINVAL);
  // A line is far shorter than this: where no line break ends one, none is looked for further.
  constexpr off_t kLongestLine = 4096;
  char tail[kLongestLine];
  // A file of 10000 bytes is read from 5904 on, a file of up to 4096 bytes from its start.
  const off_t from = std::max<off_t>(0, st.st_size - kLongestLine);
  const ssize_t got = ::pread(fd.get(), tail, static_cast<std::size_t>(st.st_size - from), from);
  // A short read counts as an error, since the last byte read would then not be the file's last.
  if (got != st.st_size - from) fail("read", got < 0 ? errno : EIO);
  if (got > 0 && tail[got - 1] != '\n') {
    const std::string_view read(tail, static_cast<std::size_t>(got));
    const std::size_t lineEnd = read.rfind('\n');
    // "ab\ncd" has its break at 2, so 3 bytes are kept and "cd" goes. With no break at all, a file
    // read from its start is a single cut line and is emptied; a longer one is left as it is.
    if (lineEnd != std::string_view::npos || from == 0) {
      const off_t keep =
          lineEnd == std::string_view::npos ? 0 : from + static_cast<off_t>(lineEnd) + 1;
      if (::ftruncate(fd.get(), keep) != 0) fail("write", errno);
    }
  }
  if (const int error = WriteAll(fd.get(), bytes)) fail("write", error);
  // Closed by hand because the destructor of Fd drops the error that close may report.
  if (::close(fd.release()) != 0) fail("write", errno);
  return true;
}

void RemoveStaleTemporaryFiles(const std::string& path, std::chrono::seconds age) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  const std::string prefix = target.filename().string() + std::string(kTemporaryMark);
  const auto now = fs::file_time_type::clock::now();
  std::error_code ec;
  // A bare file name has no parent path, so the current folder is searched.
  fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // For the target "a.txt", "a.txt.tmp-x1Y2z3" matches, while "a.txt.tmp-x1" is too short.
    bool ours = name.size() == prefix.size() + kUniqueLength && name.starts_with(prefix) &&
                std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                            [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
    // Kept apart from `ec`, which ends the loop: an entry that vanishes during the scan is merely
    // skipped.
    std::error_code entryEc;
    if (!ours || !it->is_regular_file(entryEc)) continue;
    auto changed = it->last_write_time(entryEc);
    if (entryEc || now - changed < age) continue;
    Fd fd(::open(it->path().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    // LOCK_NB gives up at once when a writer holds the lock, and its file stays. The descriptor is
    // closed at the end of the turn, which drops a lock taken here.
    if (fd.get() >= 0 && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) ::unlink(it->path().c_str());
  }
}

std::string SetAsideFile::Message() const {
  return "\"" + path + "\" okunamadı (" + reason + "). Üzerine yazılmaması için \"" + movedTo +
         "\" adıyla kenara alındı.";
}

std::optional<SetAsideFile> ReadOrSetAside(const std::string& path,
                                           const std::function<void()>& read) {
  struct stat st {};
  // lstat looks at a link itself, so a link to a missing file still counts as present: `read`
  // runs, and if it throws, the rename moves the link, not its target.
  if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
  try {
    read();
    return std::nullopt;
  } catch (const std::exception& error) {
    SetAsideFile moved{path, path + ".bad", error.what()};
    if (::rename(path.c_str(), moved.movedTo.c_str()) != 0) {
      LogError("file", "cannot move " + path + " aside: " + std::strerror(errno));
      throw;
    }
    LogError("file", path + " cannot be read (" + moved.reason + "); moved aside to " +
                         moved.movedTo);
    return moved;
  }
}

long long GetFileSizeByName(const std::string& path) {
  struct stat st {};
  // stat follows links, so the size is that of the file a link leads to.
  if (::stat(path.c_str(), &st) != 0) return -1;
  return static_cast<long long>(st.st_size);
}

bool FileExists(const std::string& path) {
  struct stat st {};
  // True for a folder too; false for a link whose target is missing, or when the path cannot be
  // examined.
  return ::stat(path.c_str(), &st) == 0;
}

// Applies to the whole process, and an ignored signal stays ignored in programs started through
// exec.
void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

std::string ProgramCacheFolder() {
  // The XDG base directory rules ignore a relative XDG_CACHE_HOME.
  if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache != nullptr && cache[0] == '/') {
    return std::string(cache) + "/melodivanta";
  }
  // HOME has to be absolute too; an empty value fails the same test and counts as unset.
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    return std::string(home) + "/.cache/melodivanta";
  }
  return {};
}

}  // namespace mv
