#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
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

// A regular file kept open to read pieces of it again later, while no copy of it stays in
// memory. The program replaces a file by renaming a new one over it, which leaves an open one
// readable as it was. A file that another program shortens or rewrites in place gives a failed
// read, never other bytes: it is noticed by its size or change time differing from when it was
// opened.
class OpenFile {
 public:
  // Throws FileError as ReadWholeFile does: anything but a regular file, or more than `limit`
  // bytes, is refused at once.
  OpenFile(const std::string& path, std::size_t limit);
  ~OpenFile();
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  const std::string& path() const { return m_path; }
  // The size when opened.
  std::size_t size() const { return m_size; }
  // Puts the `length` bytes at `offset` into `out`. False when the file changed since it was
  // opened (logged the first time: it stays changed), ends before them or cannot be read (logged).
  bool ReadAt(std::size_t offset, std::size_t length, char* out) const;

 private:
  friend class MappedFile;

  std::string m_path;
  int m_fd = -1;
  std::size_t m_size = 0;
  std::int64_t m_changedSeconds = 0;
  std::int64_t m_changedNanoseconds = 0;
  mutable std::atomic<bool> m_changeLogged{false};
};

// A whole file mapped read-only, for reading a large one once from start to end without a copy
// of it on the heap: pages come in as they are read, and Release gives back those already read.
// The program writes its files by renaming a new one over the old, so a mapped one never changes.
class MappedFile {
 public:
  // Throws FileError as OpenFile does.
  MappedFile(const std::string& path, std::size_t limit);
  // Maps the open file as it was opened; the mapping outlives the OpenFile.
  explicit MappedFile(const OpenFile& file);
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

// Who may read a written file: anyone the user's umask lets (settings, station files), or the
// user alone (0600, from its first byte on: a file that holds a secret).
enum class FileAccess { kShared, kOwnerOnly };

// A file written whole before it replaces `path`: the bytes go to a temporary file in the same
// folder (locked while it is open, so that a later start or write knows it is in use; one that
// a killed writer left is removed first, see RemoveStaleTemporaryFiles), which Commit
// flushes to disk and renames over `path`, so a crash or a full disk never leaves a torn file.
// Destroyed uncommitted, it removes its temporary file and `path` stays as it was. Every member
// throws FileError, naming `path`.
class AtomicFile {
 public:
  explicit AtomicFile(std::string path, FileAccess access = FileAccess::kShared);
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
  FileAccess m_access;
  int m_fd = -1;
  bool m_committed = false;
};

// Writes `contents` to `path` through an AtomicFile. Throws FileError; the old file is then
// untouched.
void WriteFileAtomically(const std::string& path, std::string_view contents,
                         FileAccess access = FileAccess::kShared);

// Adds `bytes` at the end of the existing file `path`, for a file of lines that only grows
// between whole rewrites (the song history): one write, no temporary file, no sync. A crash may
// lose what was added last, never what was there before; a last line without its line break
// (cut short by a crash) is cut off first. False when the file does not exist. Logs and throws
// FileError.
bool AppendToFile(const std::string& path, std::string_view bytes);

// Removes the temporary files beside `path` that a killed writer left behind: those that no
// open descriptor locks and that have not changed for `age` (a writer that has just created its
// file may not have locked it yet).
void RemoveStaleTemporaryFiles(const std::string& path, std::chrono::seconds age);

// A file the program could not read, moved out of the way of its next save.
struct SetAsideFile {
  std::string path;     // where it was
  std::string movedTo;  // where it is now: PATH.bad
  std::string reason;   // why it could not be read
  // What the user is told, once: which file, why, and where it is kept.
  std::string Message() const;
};

// Runs `read` on a file the program later writes whole over (the song history, the favourites,
// the settings). When it throws (a FileError, a data error), the file is renamed to PATH.bad
// (an older PATH.bad is replaced: the newest is kept), logged once, and the result says so, so
// the next save can never replace what the user may still want. Nothing when the read went well;
// nothing, without a read, when there is no file. Throws the read's error when the file cannot
// be moved either.
std::optional<SetAsideFile> ReadOrSetAside(const std::string& path,
                                           const std::function<void()>& read);

// The size of a file in bytes, or -1 when it does not exist or cannot be examined.
long long GetFileSizeByName(const std::string& path);

bool FileExists(const std::string& path);

// Makes a write past the file size limit (ulimit -f) fail with EFBIG, which every writer meets as
// a full disk (what was written is kept, the user is told), instead of the signal that ends the
// process without a word. Called first thing by each program.
void IgnoreFileSizeSignal();

// The program's cache folder: $XDG_CACHE_HOME/melodivanta when that is an absolute path, else
// $HOME/.cache/melodivanta; empty without either. Not created here.
std::string ProgramCacheFolder();

}  // namespace mv
