#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mv {

// The settings file: one 280-byte record of the last station, the language and the four option
// indexes. Texts are UTF-8 here and code page 1254 on disk; each is cut to its field's width in
// characters when written. Integers are signed 32-bit little-endian.
struct TSettingsRecord {
  std::string StationName;       // at most 40 characters
  std::string StationCode;       // at most 30
  std::string StationWeb;        // at most 50, plain
  std::string StationUrl;        // at most 60, plain
  std::string StationFrequency;  // at most 5
  std::string StationCity;       // at most 35
  std::string StationArea;       // at most 20
  std::string LanguageName;      // at most 15
  // Option indexes as stored: 0 yes, 1 no, -1 when the list had no item selected.
  std::int32_t OpenLastStationIndex = 0;
  std::int32_t MessengerIndex = 0;
  std::int32_t StayOnTopIndex = 0;
  std::int32_t TaskbarIndex = 0;

  bool operator==(const TSettingsRecord&) const = default;
};

inline constexpr std::size_t kSettingsRecordSize = 280;

// The 280 bytes of a record; texts longer than their fields keep their first characters.
std::string EncodeSettingsRecord(const TSettingsRecord& record);

// The first record of a settings file's bytes; bytes after it are ignored. A length byte larger
// than its field is read as the field's width. nullopt when fewer than 280 bytes are given.
std::optional<TSettingsRecord> DecodeSettingsRecord(std::string_view bytes);

// Reads the first record of a settings file; nullopt when the file holds no whole record.
// Throws FileError when the file cannot be opened or read (a missing file included).
std::optional<TSettingsRecord> ReadSettingsFile(const std::string& path);

// Replaces the settings file with one record, atomically. Throws FileError.
void WriteSettingsFile(const std::string& path, const TSettingsRecord& record);

// Stores a language in the settings file and keeps the station and options already stored there.
// Without a file holding a whole record, the record written has empty station fields, option
// indexes of -1 and the language. Throws FileError.
void StoreLanguageInSettingsFile(const std::string& path, std::string_view languageName);

}  // namespace mv
