/*
 * Keeps a newest-first list of station gains in memory and mirrors it to a text file. Load
 * replaces the list with the file's, while Remember puts its station at the front and rewrites the
 * whole file from the list. Load therefore has to come before the first Remember, or the earlier
 * entries are overwritten. Reading is all or nothing: one bad line rejects the text, and the list
 * stays empty.
 */
#include "playback/level_memory.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "base/file_io.h"
#include "base/log.h"
#include "lang/text_util.h"

namespace mv {
namespace {

constexpr std::string_view kHeading = "melodivanta-levels 1";
// Wider than any gain the engine gives: a value outside is not ours.
constexpr double kLowestGainDb = -60.0;
constexpr double kHighestGainDb = 60.0;

std::optional<RememberedLevel> ReadEntry(std::string_view line) {
  std::size_t first = line.find('\t');
  // A missing first tab passes its npos on, so the next line catches both cases and no search
  // starts at npos + 1, which wraps to 0.
  std::size_t second = first == std::string_view::npos ? first : line.find('\t', first + 1);
  if (first == 0 || second == std::string_view::npos) return std::nullopt;
  RememberedLevel entry{std::string(line.substr(0, first)), 0.0, 0};
  std::string_view gain = line.substr(first + 1, second - first - 1);
  std::string_view time = line.substr(second + 1);
  auto gainRead = std::from_chars(gain.data(), gain.data() + gain.size(), entry.gainDb);
  auto timeRead = std::from_chars(time.data(), time.data() + time.size(), entry.time);
  // Each number must fill its field: "-3.5x" stops at the x and is refused, as is a third tab,
  // which lands in the time. The negated range test also refuses a NaN, which from_chars can read.
  if (gainRead.ec != std::errc{} || gainRead.ptr != gain.data() + gain.size() ||
      timeRead.ec != std::errc{} || timeRead.ptr != time.data() + time.size() ||
      !(entry.gainDb >= kLowestGainDb && entry.gainDb <= kHighestGainDb) || entry.time < 0) {
    return std::nullopt;
  }
  return entry;
}

}  // namespace

LevelMemory::LevelMemory(std::string path) : m_path(std::move(path)) {}

void LevelMemory::Load() {
  // Cleared first, so that each early return below leaves an empty memory and not the previous
  // one.
  m_entries.clear();
  if (!FileExists(m_path)) return;
  std::optional<std::vector<RememberedLevel>> entries;
  try {
    entries = ReadLevelText(ReadWholeFile(m_path));
  } catch (const FileError& error) {
    LogWarning("file", std::string(error.what()) + "; stations start from 0 dB");
    return;
  }
  if (!entries) {
    LogWarning("file", m_path + " is not a whole level file; stations start from 0 dB");
    return;
  }
  m_entries = std::move(*entries);
}

std::optional<double> LevelMemory::GainDb(std::string_view key) const {
  auto it = std::find_if(m_entries.begin(), m_entries.end(),
                         [&](const RememberedLevel& e) { return e.key == key; });
  if (it == m_entries.end()) return std::nullopt;
  return it->gainDb;
}

void LevelMemory::Remember(std::string_view key, double gainDb, std::int64_t time) {
  // Dropping the old entry before the insert keeps a key unique and the order newest first, so the
  // resize below drops the station updated longest ago.
  std::erase_if(m_entries, [&](const RememberedLevel& e) { return e.key == key; });
  m_entries.insert(m_entries.begin(), {std::string(key), gainDb, time});
  if (m_entries.size() > kCapacity) m_entries.resize(kCapacity);
  WriteFileAtomically(m_path, LevelFileText(m_entries));
}

std::string LevelKey(std::string_view stationCode, std::string_view address) {
  std::string code(stationCode);
  // Tabs and line breaks separate the file's fields and lines: one inside a key would make the
  // next Load refuse the whole file.
  std::erase_if(code, [](char c) { return c == '\t' || c == '\n' || c == '\r'; });
  if (!code.empty()) return "code:" + code;
  // FNV-1a, 64 bits.
  std::uint64_t hash = 14695981039346656037ULL;
  // The unsigned type keeps bytes from 0x80 up from being sign-extended into the hash. Saved keys
  // depend on this result, so a changed hash no longer finds them.
  for (unsigned char c : address) {
    hash = (hash ^ c) * 1099511628211ULL;
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return std::string("address:") + hex;
}

std::string LevelFileText(const std::vector<RememberedLevel>& entries) {
  std::string text(kHeading);
  text += '\n';
  for (const RememberedLevel& e : entries) {
    char gain[32];
    // The file keeps two decimals: a gain of -3.456 is -3.46 after the next Load.
    std::snprintf(gain, sizeof gain, "%.2f", e.gainDb);
    text += e.key + '\t' + gain + '\t' + std::to_string(e.time) + '\n';
  }
  return text;
}

std::optional<std::vector<RememberedLevel>> ReadLevelText(std::string_view text) {
  // Every line, the last included, ends with its newline: one without was cut short.
  if (!text.starts_with(kHeading) || !text.ends_with('\n')) return std::nullopt;
  std::vector<std::string_view> lines = SplitLines(text);
  // The prefix test above would also pass a first line of "melodivanta-levels 10"; this one wants
  // the heading alone.
  if (lines.empty() || lines.front() != kHeading) return std::nullopt;
  std::vector<RememberedLevel> entries;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::optional<RememberedLevel> entry = ReadEntry(lines[i]);
    if (!entry) return std::nullopt;
    // Lines past the capacity are still checked but not kept; they are the oldest.
    if (entries.size() < LevelMemory::kCapacity) entries.push_back(std::move(*entry));
  }
  return entries;
}

}  // namespace mv
