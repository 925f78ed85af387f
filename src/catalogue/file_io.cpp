#include "catalogue/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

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
  int release() {
    int fd = m_fd;
    m_fd = -1;
    return fd;
  }

 private:
  int m_fd;
};

}  // namespace

std::string ReadWholeFile(const std::string& path) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) throw FileError(path, errno, "open");
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) throw FileError(path, errno, "read");
  std::string data;
  if (st.st_size > 0) data.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw FileError(path, errno, "read");
    }
    if (n == 0) break;
    data.append(buffer, static_cast<std::size_t>(n));
  }
  return data;
}

void WriteFileAtomically(const std::string& path, std::string_view contents) {
  std::string temp = path + ".tmp-XXXXXX";
  Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (fd.get() < 0) throw FileError(path, errno, "create");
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
