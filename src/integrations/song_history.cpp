/*
 * Keeps the titles heard in memory, newest first, and in a text file, oldest first, and builds the
 * address of a web search for a title. Load fills the list through ReadHistoryText; Add puts a
 * title at the front and then either appends one line or calls Save, which writes the whole file
 * through HistoryFileText. m_rewrite and m_fileLines decide between the two, so code that touches
 * the file has to keep both up to date.
 */
#include "integrations/song_history.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>

#include "base/file_io.h"
#include "base/text_trim.h"
#include "integrations/url_encoding.h"
#include "lang/text_util.h"
#include "lang/utf8.h"

namespace mv {
namespace {

// A field never holds the file's separators.
std::string FieldText(std::string_view text) {
  std::string out = OutsideTextToUtf8(text);
  for (char& c : out) {
    // A tab in a station name would otherwise push part of it into the title, and a line break
    // would split the entry in two.
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return out;
}

enum class Zone { Utc, Local };

std::string TimeText(std::int64_t time, const char* format, Zone zone) {
  std::time_t t = static_cast<std::time_t>(time);
  std::tm parts{};
  if (zone == Zone::Utc) {
    gmtime_r(&t, &parts);
  } else {
    localtime_r(&t, &parts);
  }
  char text[32];
  std::strftime(text, sizeof text, format, &parts);
  return text;
}

std::string TimeStamp(std::int64_t time) {
  return TimeText(time, "%Y-%m-%dT%H:%M:%SZ", Zone::Utc);
}

std::string EntryLine(const HistoryEntry& e) {
  return TimeStamp(e.time) + '\t' + FieldText(e.station) + '\t' + FieldText(e.title) + '\n';
}

std::optional<std::int64_t> ParseTimeStamp(std::string_view text) {
  if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':' || text[19] != 'Z') {
    return std::nullopt;
  }
  std::tm utc{};
  int consumed = 0;
  std::string copy(text);
  // sscanf returns 6 even if the final Z does not match, but consumed then stays 0, so the test
  // for 20 covers the whole text.
  if (std::sscanf(copy.c_str(), "%4d-%2d-%2dT%2d:%2d:%2dZ%n", &utc.tm_year, &utc.tm_mon,
                  &utc.tm_mday, &utc.tm_hour, &utc.tm_min, &utc.tm_sec, &consumed) != 6 ||
      consumed != 20) {
    return std::nullopt;
  }
  // std::tm counts years from 1900 and months from 0: 2026-12 becomes 126 and 11.
  utc.tm_year -= 1900;
  utc.tm_mon -= 1;
  auto time = static_cast<std::int64_t>(timegm(&utc));
  // Before 1970 is no time this player ever showed a title.
  if (time < 0) return std::nullopt;
  return time;
}

}  // namespace

SongHistory::SongHistory(std::string path) : m_path(std::move(path)) {}

std::optional<SetAsideFile> SongHistory::Load() {
  m_entries.clear();
  // Stays true unless the file is read and begins with the marker line, so after a failed read the
  // next Add writes a whole file.
  m_rewrite = true;
  std::optional<SetAsideFile> moved = ReadOrSetAside(m_path, [this] {
    const std::string text = ReadWholeFile(m_path);
    m_entries = ReadHistoryText(text);
    // A cleared history leaves the marker line alone in the file; that is an empty history, not a
    // foreign file to set aside.
    if (m_entries.empty() && !Trim(WithoutUtf8Bom(text)).empty() &&
        Trim(WithoutUtf8Bom(text)) != kOldestFirstLine) {
      throw FileError(m_path, EINVAL, "read", "No line of it is a song of the history.");
    }
    // An older file is written anew, oldest first, before anything is appended to it.
    m_rewrite = !WithoutUtf8Bom(text).starts_with(kOldestFirstLine);
    m_fileLines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  });
  if (moved) m_entries.clear();
  return moved;
}

bool SongHistory::Add(std::string_view station, std::string_view title, std::int64_t time) {
  HistoryEntry entry{time, FieldText(station), FieldText(title)};
  if (entry.title.empty()) return false;
  // Only the newest entry is compared: the titles A, B, A give three entries.
  if (!m_entries.empty() && m_entries.front().station == entry.station &&
      m_entries.front().title == entry.title) {
    return false;
  }
  m_entries.insert(m_entries.begin(), std::move(entry));
  if (m_entries.size() > kCapacity) m_entries.resize(kCapacity);
  // Save counts at most 500 lines, so from a full history 500 titles are appended before the count
  // reaches 1000 and the next one rewrites the file.
  if (m_rewrite || m_fileLines >= 2 * kCapacity) {
    Save();
    return true;
  }
  try {
    if (!AppendToFile(m_path, EntryLine(m_entries.front()))) {
      // Gone since it was read: written whole again.
      Save();
      return true;
    }
  } catch (const FileError&) {
    // The failed append may have left part of a line, so nothing may follow it; the next Add
    // replaces the file.
    m_rewrite = true;
    throw;
  }
  ++m_fileLines;
  return true;
}

void SongHistory::Clear() {
  m_entries.clear();
  Save();
}

void SongHistory::Save() {
  // Set before the write, so that it still holds if WriteFileAtomically throws and the next Add
  // tries the whole file again.
  m_rewrite = true;
  WriteFileAtomically(m_path, HistoryFileText(m_entries));
  m_fileLines = m_entries.size();
  m_rewrite = false;
}

std::string HistoryFileText(const std::vector<HistoryEntry>& entries) {
  std::string text(SongHistory::kOldestFirstLine);
  text += '\n';
  for (auto e = entries.rbegin(); e != entries.rend(); ++e) text += EntryLine(*e);
  return text;
}

std::vector<HistoryEntry> ReadHistoryText(std::string_view text) {
  text = WithoutUtf8Bom(text);
  const bool oldestFirst = text.starts_with(SongHistory::kOldestFirstLine);
  // Every appended line ends with its line break: one without was cut short by a crash.
  if (oldestFirst && !text.ends_with('\n')) text = text.substr(0, text.rfind('\n') + 1);
  std::vector<HistoryEntry> entries;
  for (std::string_view line : SplitLines(text)) {
    std::size_t first = line.find('\t');
    // The marker line has no tab and drops out here like any other line without two.
    std::size_t second = first == std::string_view::npos ? first : line.find('\t', first + 1);
    if (second == std::string_view::npos) continue;
    std::optional<std::int64_t> time = ParseTimeStamp(line.substr(0, first));
    std::string_view title = line.substr(second + 1);
    if (!time || title.empty()) continue;
    entries.push_back(
        {*time, FieldText(line.substr(first + 1, second - first - 1)), FieldText(title)});
    // An older file holds the newest first: the first kCapacity are the ones kept.
    if (!oldestFirst && entries.size() == SongHistory::kCapacity) break;
  }
  if (oldestFirst) {
    std::reverse(entries.begin(), entries.end());
    if (entries.size() > SongHistory::kCapacity) entries.resize(SongHistory::kCapacity);
  }
  return entries;
}

std::string HistoryTimeText(std::int64_t time) {
  return TimeText(time, "%Y-%m-%d %H:%M", Zone::Local);
}

std::optional<std::string> WebSearchAddress(std::string_view pattern, std::string_view title) {
  std::string lower = AsciiToLower(pattern);
  if (!lower.starts_with("http://") && !lower.starts_with("https://")) return std::nullopt;
  std::string query = EncodeQueryValue(title);
  std::string address(pattern);
  // Only the first %s is replaced: ?q=%s&n=1 with the title a&b gives ?q=a%26b&n=1.
  if (std::size_t at = address.find("%s"); at != std::string::npos) {
    address.replace(at, 2, query);
  } else {
    address += query;
  }
  return address;
}

}  // namespace mv
