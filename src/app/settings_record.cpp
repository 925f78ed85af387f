/*
 * Converts the settings record to and from its fixed byte layout, and loads and saves it as a
 * file. Two tables pair each struct member with its place in the record, and both the encoder and
 * the decoder walk them, so the two directions cannot disagree. A change to an offset or width
 * makes files already saved read differently.
 */
#include "app/settings_record.h"

#include "base/file_io.h"
#include "lang/cp1254.h"

namespace mv {
namespace {

struct TextField {
  std::string TSettingsRecord::*member;
  std::size_t offset;  // of the length byte
  std::size_t width;   // characters after it
};

// Each field takes its width plus one length byte, and the next starts right after: StationName
// fills 0 to 40, StationCode starts at 41. LanguageName ends at 262; byte 263 stays unused before
// the integers at 264.
constexpr TextField kTextFields[] = {
    {&TSettingsRecord::StationName, 0, 40},       {&TSettingsRecord::StationCode, 41, 30},
    {&TSettingsRecord::StationWeb, 72, 50},       {&TSettingsRecord::StationUrl, 123, 60},
    {&TSettingsRecord::StationFrequency, 184, 5}, {&TSettingsRecord::StationCity, 190, 35},
    {&TSettingsRecord::StationArea, 226, 20},     {&TSettingsRecord::LanguageName, 247, 15},
};

struct IntField {
  std::int32_t TSettingsRecord::*member;
  std::size_t offset;
};

// The last integer fills bytes 276 to 279, which ends the record at exactly 280.
constexpr IntField kIntFields[] = {
    {&TSettingsRecord::OpenLastStationIndex, 264},
    {&TSettingsRecord::MessengerIndex, 268},
    {&TSettingsRecord::StayOnTopIndex, 272},
    {&TSettingsRecord::TaskbarIndex, 276},
};

}  // namespace

std::string EncodeSettingsRecord(const TSettingsRecord& record) {
  // Zero filling gives the unused tail of each text a fixed value, so equal records encode to
  // equal bytes.
  std::string bytes(kSettingsRecordSize, '\0');
  for (const TextField& field : kTextFields) {
    // Code page 1254 has one byte per character, so cutting the bytes cuts the characters.
    std::string text = Utf8ToCp1254(record.*field.member).substr(0, field.width);
    // The widest field has 60 characters, so the length always fits one byte.
    bytes[field.offset] = static_cast<char>(text.size());
    bytes.replace(field.offset + 1, text.size(), text);
  }
  for (const IntField& field : kIntFields) {
    // The unsigned copy lets the bytes be shifted out without sign trouble; -1 is written as four
    // FF bytes.
    auto value = static_cast<std::uint32_t>(record.*field.member);
    for (std::size_t i = 0; i < 4; ++i) {
      bytes[field.offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
  }
  return bytes;
}

std::optional<TSettingsRecord> DecodeSettingsRecord(std::string_view bytes) {
  if (bytes.size() < kSettingsRecordSize) return std::nullopt;
  TSettingsRecord record;
  for (const TextField& field : kTextFields) {
    // Without the unsigned step, a length byte of 200 could turn negative and then into a huge
    // size.
    std::size_t length = static_cast<unsigned char>(bytes[field.offset]);
    if (length > field.width) length = field.width;
    record.*field.member = Cp1254ToUtf8(bytes.substr(field.offset + 1, length));
  }
  for (const IntField& field : kIntFields) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      value |= std::uint32_t{static_cast<unsigned char>(bytes[field.offset + i])} << (8 * i);
    }
    record.*field.member = static_cast<std::int32_t>(value);
  }
  return record;
}

std::optional<TSettingsRecord> ReadSettingsFile(const std::string& path) {
  return DecodeSettingsRecord(ReadWholeFile(path));
}

void WriteSettingsFile(const std::string& path, const TSettingsRecord& record) {
  WriteFileAtomically(path, EncodeSettingsRecord(record));
}

void StoreLanguageInSettingsFile(const std::string& path, std::string_view languageName) {
  std::optional<TSettingsRecord> stored;
  // The check comes first because reading a missing file throws, and here that is an ordinary
  // case.
  if (FileExists(path)) stored = ReadSettingsFile(path);
  TSettingsRecord record;
  if (stored) {
    record = *stored;
  } else {
    // The struct's default of 0 would record a "yes" that nobody selected.
    record.OpenLastStationIndex = record.MessengerIndex = record.StayOnTopIndex =
        record.TaskbarIndex = -1;
  }
  record.LanguageName = std::string(languageName);
  WriteSettingsFile(path, record);
}

}  // namespace mv
