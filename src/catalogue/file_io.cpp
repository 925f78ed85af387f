#include "catalogue/file_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>

namespace mv {

FileError::FileError(const std::string& path, int errorCode, const std::string& action,
                     const std::string& reason)
    : std::runtime_error("Cannot " + action + " file \"" + path + "\". " +
                         (reason.empty() ? std::string(std::strerror(errorCode)) + " (" +
                                               std::to_string(errorCode) + ")"
                                         : reason)),
      m_errorCode(errorCode) {}

namespace {

class Fd {
 public:
  explicit Fd(int fd) : m_fd(fd) {}
  ~Fd() {
    if (m_fd >= 0) ::close(m_fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return m_fd; }
  int release() {
    int fd = m_fd;
    m_fd = -1;
    return fd;
  }

 private:
  int m_fd;
};

}  // namespace

std::string ReadWholeFile(const std::string& path, std::size_t limit) {
  // Without O_NONBLOCK, opening a FIFO waits for a writer; a regular file ignores the flag.
  Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) throw FileError(path, errno, "open");
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) throw FileError(path, errno, "read");
  if (S_ISDIR(st.st_mode)) throw FileError(path, EISDIR, "read");
  if (!S_ISREG(st.st_mode)) throw FileError(path, EINVAL, "read", "It is not a regular file.");
  auto tooLarge = [&] { return FileError(path, EFBIG, "read"); };
  if (static_cast<std::uintmax_t>(st.st_size) > limit) throw tooLarge();
  std::string data;
  data.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw FileError(path, errno, "read");
    }
    if (n == 0) break;
    // The file may grow while it is read.
    if (data.size() + static_cast<std::size_t>(n) > limit) throw tooLarge();
    data.append(buffer, static_cast<std::size_t>(n));
  }
  return data;
}

// mkostemp replaces the six X of the pattern with letters and digits.
constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr std::size_t kUniqueLength = 6;

int CreateTemporaryFile(const std::string& path, std::string& tempPath) {
  tempPath = path + std::string(kTemporaryMark) + std::string(kUniqueLength, 'X');
  int fd = ::mkostemp(tempPath.data(), O_CLOEXEC);
  if (fd < 0) throw FileError(path, errno, "create");
  // The lock tells a later start that the file is in use; it ends with the writer's process.
  ::flock(fd, LOCK_EX);
  return fd;
}

void RemoveStaleTemporaryFiles(const std::string& path, std::chrono::seconds age) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  const std::string prefix = target.filename().string() + std::string(kTemporaryMark);
  const auto now = fs::file_time_type::clock::now();
  std::error_code ec;
  fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    bool ours = name.size() == prefix.size() + kUniqueLength && name.starts_with(prefix) &&
                std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                            [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
    std::error_code entryEc;
    if (!ours || !it->is_regular_file(entryEc)) continue;
    auto changed = it->last_write_time(entryEc);
    if (entryEc || now - changed < age) continue;
    Fd fd(::open(it->path().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() >= 0 && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) ::unlink(it->path().c_str());
  }
}

void WriteFileAtomically(const std::string& path, std::string_view contents) {
  std::string temp;
  Fd fd(CreateTemporaryFile(path, temp));
  auto fail = [&](const char* action) {
    int error = errno;
    ::unlink(temp.c_str());
    throw FileError(path, error, action);
  };
  const char* p = contents.data();
  std::size_t left = contents.size();
  while (left > 0) {
    ssize_t n = ::write(fd.get(), p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("write");
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  // mkostemp creates the file 0600; a settings or station file is an ordinary user file.
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd.get(), 0666 & ~mask);
  if (::fsync(fd.get()) != 0) fail("write");
  if (::close(fd.release()) != 0) fail("write");
  if (::rename(temp.c_str(), path.c_str()) != 0) fail("replace");
}

long long GetFileSizeByName(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return -1;
  return static_cast<long long>(st.st_size);
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace mv
