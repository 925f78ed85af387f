#pragma once

#include <chrono>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace mv {

// A file that cannot be opened, read or written. The message names the file and the system's
// error (or `reason`, when given), and is what the error display shows.
class FileError : public std::runtime_error {
 public:
  FileError(const std::string& path, int errorCode, const std::string& action,
            const std::string& reason = {});
  int errorCode() const { return m_errorCode; }

 private:
  int m_errorCode;
};

// The most a settings, configuration, language or playlist file is read: each is a few
// kilobytes at most.
inline constexpr std::size_t kSmallFileLimit = std::size_t{1} << 20;

// Reads a whole file into memory. Throws FileError, at once, for anything but a regular file (a
// FIFO would block until someone writes to it), and for a file of more than `limit` bytes.
std::string ReadWholeFile(const std::string& path, std::size_t limit = kSmallFileLimit);

// Writes `contents` to a temporary file in the same folder, flushes it to disk and renames it
// over `path`, so a crash or a full disk never leaves a torn file. Throws FileError; the old
// file is then untouched.
void WriteFileAtomically(const std::string& path, std::string_view contents);

// Creates a new temporary file beside `path`, of mode 0600, and returns its descriptor, locked
// for as long as it is open, and its name in `tempPath`. Throws FileError.
int CreateTemporaryFile(const std::string& path, std::string& tempPath);

// Removes the temporary files beside `path` that a killed writer left behind: those that no
// open descriptor locks and that have not changed for `age` (a writer that has just created its
// file may not have locked it yet).
void RemoveStaleTemporaryFiles(const std::string& path, std::chrono::seconds age);

// The size of a file in bytes, or -1 when it does not exist or cannot be examined.
long long GetFileSizeByName(const std::string& path);

bool FileExists(const std::string& path);

}  // namespace mv
