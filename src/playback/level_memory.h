#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mv {

// The levelling gain of one station, as its last play ended with it.
struct RememberedLevel {
  std::string key;  // LevelKey
  double gainDb = 0.0;
  std::int64_t time = 0;  // seconds since 1970-01-01 UTC of the last update

  bool operator==(const RememberedLevel&) const = default;
};

// The levelling gains of the kCapacity stations updated last, so that a station's next play
// starts at the level its last one ended at. Kept in a file of the data folder
// (ProgramPaths::LevelFile): text, a first line "melodivanta-levels 1", then one station a line,
// "KEY<TAB>GAIN<TAB>TIME", newest first; written whole through the atomic writer after each
// change. A file that is not one of these, or is cut short, is ignored with one log line: the
// stations start from 0 dB again. Lives on the thread of its owner.
class LevelMemory {
 public:
  static constexpr std::size_t kCapacity = 500;

  explicit LevelMemory(std::string path);

  // Reads the file; a missing, foreign or torn one leaves the memory empty.
  void Load();
  std::optional<double> GainDb(std::string_view key) const;
  // Remembers `gainDb` for `key` at `time` and saves. Throws FileError when saving fails; the
  // gain stays remembered and reaches the file with the next save.
  void Remember(std::string_view key, double gainDb, std::int64_t time);

  const std::vector<RememberedLevel>& Entries() const { return m_entries; }

 private:
  std::string m_path;
  std::vector<RememberedLevel> m_entries;  // newest first
};

// The key a station is remembered by: "code:" and its station code when it has one, else
// "address:" and a hash of its address, so that no address is written down.
std::string LevelKey(std::string_view stationCode, std::string_view address);

// The file's text and back; nullopt for text that is not a whole level file. For tests and
// fuzzing.
std::string LevelFileText(const std::vector<RememberedLevel>& entries);
std::optional<std::vector<RememberedLevel>> ReadLevelText(std::string_view text);

}  // namespace mv
