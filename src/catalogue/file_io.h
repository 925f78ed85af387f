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

// Writes `contents` to a temporary file in the same folder, flushes it to disk and renames it
// over `path`, so a crash or a full disk never leaves a torn file. Throws FileError; the old
// file is then untouched.
void WriteFileAtomically(const std::string& path, std::string_view contents);

// The size of a file in bytes, or -1 when it does not exist or cannot be examined.
long long GetFileSizeByName(const std::string& path);

bool FileExists(const std::string& path);

}  // namespace mv
