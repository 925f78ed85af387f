#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace mv {

// A file that cannot be opened, read or written. The message names the file and the system's
// error, and is what the error display shows.
class FileError : public std::runtime_error {
 public:
  FileError(const std::string& path, int errorCode, const std::string& action);
  int errorCode() const { return m_errorCode; }

 private:
  int m_errorCode;
};

// Reads a whole file into memory. Throws FileError.
std::string ReadWholeFile(const std::string& path);

// A whole file mapped read-only, for reading a large one once from start to end without a copy
// of it on the heap: pages come in as they are read, and Release gives back those already read.
// The file is written by renaming a new one over it, so the mapped one never changes.
class MappedFile {
 public:
  // Throws FileError.
  explicit MappedFile(const std::string& path);
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  std::string_view bytes() const { return {m_data, m_size}; }
  // Drops the pages wholly before `offset` from memory; reading them again reads the file.
  void Release(std::size_t offset);

 private:
  const char* m_data = nullptr;
  std::size_t m_size = 0;
  std::size_t m_released = 0;
};

// Writes `contents` to a temporary file in the same folder, flushes it to disk and renames it
// over `path`, so a crash or a full disk never leaves a torn file. Throws FileError; the old
// file is then untouched.
void WriteFileAtomically(const std::string& path, std::string_view contents);

// The size of a file in bytes, or -1 when it does not exist or cannot be examined.
long long GetFileSizeByName(const std::string& path);

bool FileExists(const std::string& path);

}  // namespace mv
