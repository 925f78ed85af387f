/*
 * Keeps the newest bytes of a stream in a nameless file used as a ring, so that playback can run
 * behind the live signal. The read and write positions count bytes since the start of the stream
 * and do not wrap; the place in the file is the position modulo the capacity. The mutex guards
 * just these two positions, not the file transfers, so a slow disk does not make one side wait for
 * the other. Append therefore moves the read position before it overwrites old bytes, and Read
 * checks afterwards whether its position was moved.
 */
#include "playback/time_shift_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "base/log.h"

namespace mv {
namespace {

int OpenNameless(const std::filesystem::path& folder, int& error) {
  int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  // These errors can mean that the file system or kernel lacks O_TMPFILE, so the named file is
  // tried. Others, such as a full disk or a missing permission, would hit that file too and go to
  // the caller.
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    error = errno;
    return -1;
  }
  // A file system without O_TMPFILE: the name goes the moment the file exists.
  std::string pattern = (folder / ".melodivanta-timeshift-XXXXXX").string();
  fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  ::unlink(pattern.c_str());
  // The open descriptor alone keeps the unlinked file alive; its space is released when the
  // descriptor is closed, even if the process dies.
  return fd;
}

// pwrite or pread of the whole span, resumed after a signal or a short transfer.
template <typename Transfer, typename Byte>
bool Whole(Transfer transfer, int fd, Byte* data, std::size_t size, std::uint64_t offset) {
  while (size > 0) {
    ssize_t n = transfer(fd, data, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A transfer of 0 bytes sets no errno, so one is supplied for the caller to report.
      if (n == 0) errno = EIO;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
    offset += static_cast<std::uint64_t>(n);
  }
  return true;
}

}  // namespace

std::unique_ptr<TimeShiftStore> TimeShiftStore::Create(const std::filesystem::path& folder,
                                                       std::uint64_t capacity, int& error) {
  error = 0;
  if (capacity == 0) {
    error = EINVAL;
    return nullptr;
  }
  int fd = OpenNameless(folder, error);
  if (fd < 0) {
    LogWarning("timeshift", "no store in " + folder.string() + ": error " + std::to_string(error));
    return nullptr;
  }
  return std::unique_ptr<TimeShiftStore>(new TimeShiftStore(fd, capacity));
}

std::uint64_t TimeShiftStore::CapacityFor(int minutes, std::uint32_t bitsPerSecond) {
  // Widened before multiplying, so long spans do not overflow an int. 30 minutes at 128000 bits
  // per second need 30 * 60 * 16000 = 28800000 bytes. Negative minutes give 0, which Create
  // refuses.
  return static_cast<std::uint64_t>(std::max(minutes, 0)) * 60 * (bitsPerSecond / 8);
}

TimeShiftStore::TimeShiftStore(int fd, std::uint64_t capacity) : m_fd(fd), m_capacity(capacity) {}

TimeShiftStore::~TimeShiftStore() { ::close(m_fd); }

// Expects a single appending thread: the start position is taken once and used after the lock is
// released, so two appends at a time would write over each other.
bool TimeShiftStore::Append(const void* data, std::size_t size, int& error) {
  std::uint64_t start;
  {
    std::lock_guard lock(m_mutex);
    start = m_written;
  }
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // Only the newest `capacity` bytes of a large append can stay.
  if (size > m_capacity) {
    bytes += size - m_capacity;
    start += size - m_capacity;
    size = static_cast<std::size_t>(m_capacity);
  }
  {
    // The reader must not read the bytes about to be replaced.
    std::lock_guard lock(m_mutex);
    std::uint64_t oldestAfter = start + size > m_capacity ? start + size - m_capacity : 0;
    m_read = std::max(m_read, oldestAfter);
  }
  for (std::size_t done = 0; done < size;) {
    // A part stops at the end of the file and the next one goes on at offset 0. Position 150 in a
    // ring of 100 is offset 50, so 100 bytes go out as 50 and 50.
    std::uint64_t at = (start + done) % m_capacity;
    std::size_t part =
        static_cast<std::size_t>(std::min<std::uint64_t>(size - done, m_capacity - at));
    if (!Whole(::pwrite, m_fd, bytes + done, part, at)) {
      error = errno;
      LogError("timeshift", "the store cannot be written: error " + std::to_string(error));
      return false;
    }
    done += part;
  }
  std::lock_guard lock(m_mutex);
  // Published only after the bytes are in the file, so a reader is not offered bytes still being
  // written.
  m_written = start + size;
  return true;
}

// Returns 0 when the reader has caught up, when the file cannot be read and when the position
// moved meanwhile. The position then does not advance, but `out` may already be partly
// overwritten.
std::size_t TimeShiftStore::Read(void* out, std::size_t size) {
  std::uint64_t from, newest;
  {
    std::lock_guard lock(m_mutex);
    from = m_read;
    newest = m_written;
  }
  std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(size, newest - from));
  auto* bytes = static_cast<std::uint8_t*>(out);
  for (std::size_t done = 0; done < count;) {
    std::uint64_t at = (from + done) % m_capacity;
    std::size_t part =
        static_cast<std::size_t>(std::min<std::uint64_t>(count - done, m_capacity - at));
    if (!Whole(::pread, m_fd, bytes + done, part, at)) return 0;
    done += part;
  }
  std::lock_guard lock(m_mutex);
  // A writer that overtook the read meanwhile moved the position: those bytes are stale.
  if (m_read != from) return 0;
  m_read = from + count;
  return count;
}

std::uint64_t TimeShiftStore::BytesBehind() const {
  std::lock_guard lock(m_mutex);
  return m_written - m_read;
}

void TimeShiftStore::JumpToLive(std::uint64_t keep) {
  std::lock_guard lock(m_mutex);
  // The inner min keeps the unsigned subtraction from wrapping while less than `keep` was written,
  // and the max never moves the reader back. With 500 written and 200 to keep, a reader at 100
  // goes to 300 and one at 400 stays.
  m_read = std::max(m_read, m_written - std::min(keep, m_written));
}

std::uint64_t TimeShiftStore::FileBytes() const {
  struct stat st {};
  return ::fstat(m_fd, &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

std::string BehindLiveText(std::uint64_t bytesBehind, std::uint32_t bitsPerSecond) {
  std::uint64_t perSecond = bitsPerSecond / 8;
  // A rate below 8 bits per second makes perSecond 0, which must not become a divisor.
  std::uint64_t seconds = perSecond == 0 ? 0 : bytesBehind / perSecond;
  if (seconds == 0) return {};
  char text[32];
  // 59600000 bytes at 128000 bits per second are 3725 seconds, shown as 1:02:05 after the minus
  // sign; 125 seconds show as 02:05.
  if (seconds >= 3600) {
    std::snprintf(text, sizeof text, "\u2212%llu:%02llu:%02llu",
                  static_cast<unsigned long long>(seconds / 3600),
                  static_cast<unsigned long long>(seconds / 60 % 60),
                  static_cast<unsigned long long>(seconds % 60));
  } else {
    std::snprintf(text, sizeof text, "\u2212%02llu:%02llu",
                  static_cast<unsigned long long>(seconds / 60),
                  static_cast<unsigned long long>(seconds % 60));
  }
  return text;
}

}  // namespace mv
