#include "base/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

#include "base/log.h"

namespace mv {

FileError::FileError(const std::string& path, int errorCode, const std::string& action)
    : std::runtime_error("Cannot " + action + " file \"" + path + "\". " +
                         std::strerror(errorCode) + " (" + std::to_string(errorCode) + ")"),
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

 private:
  int m_fd;
};

}  // namespace

std::string ReadWholeFile(const std::string& path) {
  auto fail = [&path](const char* action) {
    int error = errno;
    LogWarning("file", std::string("cannot ") + action + " " + path + ": " + std::strerror(error));
    return FileError(path, error, action);
  };
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) throw fail("open");
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) throw fail("read");
  std::string data;
  if (st.st_size > 0) data.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw fail("read");
    }
    if (n == 0) break;
    data.append(buffer, static_cast<std::size_t>(n));
  }
  return data;
}

AtomicFile::AtomicFile(std::string path)
    : m_path(std::move(path)), m_temporary(m_path + ".tmp-XXXXXX") {
  m_fd = ::mkostemp(m_temporary.data(), O_CLOEXEC);
  if (m_fd < 0) {
    int error = errno;
    LogError("file", "cannot create a temporary file beside " + m_path + ": " +
                         std::strerror(error));
    throw FileError(m_path, error, "create");
  }
}

AtomicFile::~AtomicFile() {
  if (m_fd >= 0) ::close(m_fd);
  if (!m_committed) ::unlink(m_temporary.c_str());
}

void AtomicFile::Fail(const char* action, int error) {
  LogError("file", std::string("cannot ") + action + " " + m_path + ": " + std::strerror(error));
  throw FileError(m_path, error, action);
}

void AtomicFile::Write(std::string_view bytes) {
  if (m_fd < 0) Fail("write", EBADF);
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(m_fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("write", errno);
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

void AtomicFile::Finish() {
  if (m_fd < 0) return;
  // mkostemp creates the file 0600; a settings or station file is an ordinary user file.
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(m_fd, 0666 & ~mask);
  if (::fsync(m_fd) != 0) Fail("write", errno);
  int fd = m_fd;
  m_fd = -1;
  if (::close(fd) != 0) Fail("write", errno);
}

void AtomicFile::Commit() {
  Finish();
  if (::rename(m_temporary.c_str(), m_path.c_str()) != 0) Fail("replace", errno);
  m_committed = true;
}

void WriteFileAtomically(const std::string& path, std::string_view contents) {
  AtomicFile file(path);
  file.Write(contents);
  file.Commit();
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
