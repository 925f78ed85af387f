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

// A file written whole before it replaces `path`: the bytes go to a temporary file in the same
// folder, which Commit flushes to disk and renames over `path`, so a crash or a full disk never
// leaves a torn file. Destroyed uncommitted, it removes its temporary file and `path` stays as it
// was. Every member throws FileError, naming `path`.
class AtomicFile {
 public:
  explicit AtomicFile(std::string path);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  void Write(std::string_view bytes);
  // Flushes the bytes to disk and closes the temporary file, which can then be read whole.
  void Finish();
  // Finishes if needed and renames the temporary file over `path`.
  void Commit();
  const std::string& temporaryPath() const { return m_temporary; }

 private:
  [[noreturn]] void Fail(const char* action, int error);

  std::string m_path;
  std::string m_temporary;
  int m_fd = -1;
  bool m_committed = false;
};

// Writes `contents` to `path` through an AtomicFile. Throws FileError; the old file is then
// untouched.
void WriteFileAtomically(const std::string& path, std::string_view contents);

// The size of a file in bytes, or -1 when it does not exist or cannot be examined.
long long GetFileSizeByName(const std::string& path);

bool FileExists(const std::string& path);

}  // namespace mv
