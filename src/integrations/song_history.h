#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_io.h"

namespace mv {

// One title the player showed.
struct HistoryEntry {
  std::int64_t time = 0;  // seconds since 1970-01-01 UTC
  std::string station;    // UTF-8
  std::string title;      // UTF-8

  bool operator==(const HistoryEntry&) const = default;
};

// The titles the player showed, newest first, the last kCapacity of them, kept in a file of the
// data folder (ProgramPaths::HistoryFile). The file is UTF-8 text, one entry a line,
// "2026-12-24T15:04:52Z<TAB>station<TAB>title", under a first line kOldestFirstLine, oldest
// first: a new title is appended (a line, no temporary file, no sync: a title costs the
// window's thread a few system calls), and the file is written whole through the atomic writer
// only when it is cleared, when it has grown to twice kCapacity, or after an append failed. A
// crash leaves every line but perhaps the last, which is then skipped and cut off. A file without
// that first line holds the entries newest first, as the player wrote them before; it is read so
// and written anew with the next title. Lives on the window's thread.
class SongHistory {
 public:
  static constexpr std::size_t kCapacity = 500;
  static constexpr std::string_view kOldestFirstLine = "# oldest first";

  explicit SongHistory(std::string path);

  // Reads the file: a missing file is an empty history, a line that does not read is skipped. A
  // file that cannot be read, or holds text of which no line is an entry (a binary file), is
  // moved aside (ReadOrSetAside), and the history starts empty: the result says where it went.
  // Throws FileError when it can be neither read nor moved.
  std::optional<SetAsideFile> Load();
  // Adds a title shown at `time` and saves it. An empty title, or the newest entry's station and
  // title again (the window is told each title more than once), adds nothing: false. Throws
  // FileError when saving fails; the entry stays and reaches the file with the next save.
  bool Add(std::string_view station, std::string_view title, std::int64_t time);
  // Removes every entry and saves. Throws FileError.
  void Clear();

  const std::vector<HistoryEntry>& Entries() const { return m_entries; }

 private:
  // Writes the whole file; the next entries are appended to it.
  void Save();

  std::string m_path;
  std::vector<HistoryEntry> m_entries;
  // Entry lines in the file, and whether the file must be written whole before anything more
  // is appended to it (an older file, or one an append failed on).
  std::size_t m_fileLines = 0;
  bool m_rewrite = true;
};

// The file's text of `entries` (newest first, as Entries() holds them) and back; for tests and
// fuzzing. The text is the whole file as Save writes it.
std::string HistoryFileText(const std::vector<HistoryEntry>& entries);
std::vector<HistoryEntry> ReadHistoryText(std::string_view text);

// The time as the history page shows it: "2026-12-24 18:04" in local time.
std::string HistoryTimeText(std::int64_t time);

// The address that searches the web for `title`: `pattern` (WebSearchAddress of melodivanta.ini)
// with its first "%s" replaced by the title encoded as a query value, or the title appended
// when it has none. Nullopt for a pattern that is not an http or https address, so a setting
// can never make the browser open a file or run a program.
std::optional<std::string> WebSearchAddress(std::string_view pattern, std::string_view title);

}  // namespace mv
