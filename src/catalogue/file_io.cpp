/*
 * Reads files whole or as a read-only mapping, replaces them in one step, and answers size and
 * existence queries. Failures of reading, mapping and writing become a FileError carrying errno,
 * while the two queries report theirs through the return value. Descriptors are held by a scoped
 * owner, so a throw part-way closes them.
 */
#include "catalogue/file_io.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace mv {

FileError::FileError(const std::string& path, int errorCode, const std::string& action)
    : std::runtime_error("Cannot " + action + " file \"" + path + "\". " +
                         std::strerror(errorCode) + " (" + std::to_string(errorCode) + ")"),
      m_errorCode(errorCode) {}

namespace {

// Sole owner of a descriptor: copying is deleted because two owners would close the same number
// twice. A negative number, from a failed open, is not closed.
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
  // The size only saves reallocations. The loop reads until read gives 0, so a file that grew or
  // reports size 0 is still read whole.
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

MappedFile::MappedFile(const std::string& path) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) throw FileError(path, errno, "open");
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) throw FileError(path, errno, "read");
  // As reading it would say.
  if (S_ISDIR(st.st_mode)) throw FileError(path, EISDIR, "read");
  // mmap refuses a length of zero, so an empty file stays unmapped and bytes() is an empty view.
  if (st.st_size <= 0) return;
  m_size = static_cast<std::size_t>(st.st_size);
  void* data = ::mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE, fd.get(), 0);
  if (data == MAP_FAILED) throw FileError(path, errno, "read");
  // The mapping outlives the descriptor, which closes when the constructor returns.
  m_data = static_cast<const char*>(data);
  ::madvise(data, m_size, MADV_SEQUENTIAL);
}

MappedFile::~MappedFile() {
  if (m_data != nullptr) ::munmap(const_cast<char*>(m_data), m_size);
}

void MappedFile::Release(std::size_t offset) {
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  // Rounded down to a whole page: with 4096-byte pages, offset 10000 gives 8192, so the page still
  // being read stays.
  std::size_t end = std::min(offset, m_size) / page * page;
  if (m_data == nullptr || end <= m_released) return;
  ::madvise(const_cast<char*>(m_data) + m_released, end - m_released, MADV_DONTNEED);
  m_released = end;
}

void WriteFileAtomically(const std::string& path, std::string_view contents) {
  std::string temp = path + ".tmp-XXXXXX";
  Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (fd.get() < 0) throw FileError(path, errno, "create");
  auto fail = [&](const char* action) {
    // Taken first, since unlink may overwrite errno.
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
    // write may accept fewer bytes than asked, so the loop goes on with the rest.
    left -= static_cast<std::size_t>(n);
  }
  // mkostemp creates the file 0600; a settings or station file is an ordinary user file.
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd.get(), 0666 & ~mask);
  // Flushed before the rename, so the new name never points to data that has not reached the disk.
  if (::fsync(fd.get()) != 0) fail("write");
  // release() comes first, so the destructor does not close the number again when close fails.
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
