#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace mv {

// The fields of a station record, in their stored order: the format's ten, then the columns
// the open radio directory adds (its station's logo address, codec, bit rate, votes and whether
// it passed the directory's last check), which a station file declares only when a row holds
// one of them.
enum class StationField : std::uint8_t {
  kId,
  kRadyoAdi,
  kUrl,
  kWeb,
  kSehir,
  kDinlemeSayisi,
  kYayinTarzi,
  kYayinAlani,
  kFrekans,
  kRadyoKodu,
  kLogo,        // the station's logo (the directory's favicon): a plain http or https address
  kKodek,       // the stream's codec as the directory names it: MP3, AAC, AAC+, OGG ...
  kBitHizi,     // the stream's bit rate in kbit/s
  kOySayisi,    // the directory's vote count
  kSonKontrol,  // the directory's last check of the stream: 1 passed, 0 failed
};

inline constexpr int kStationFieldCount = 15;
// The format's own fields, which every station file this program writes declares.
inline constexpr int kFormatFieldCount = 10;
// Ten of the fields hold text, five hold 32-bit integers.
inline constexpr int kStationTextFieldCount = 10;
inline constexpr int kStationIntegerFieldCount = 5;

enum class FieldType : std::uint8_t { kInteger, kText };

struct FieldInfo {
  std::string_view name;
  FieldType type;
  // Where the value lives in a row: the index among the text fields or among the integer fields.
  int slot;
};

// Name, type and slot of every field, indexed by StationField. The slots of the texts that many
// rows share (city, genre, area, frequency, codec) follow each other.
inline constexpr std::array<FieldInfo, kStationFieldCount> kStationFields = {{
    {"ID", FieldType::kInteger, 0},
    {"RADYOADI", FieldType::kText, 0},
    {"URL", FieldType::kText, 1},
    {"WEB", FieldType::kText, 2},
    {"SEHIR", FieldType::kText, 3},
    {"DINLEMESAYISI", FieldType::kInteger, 1},
    {"YAYINTARZI", FieldType::kText, 4},
    {"YAYINALANI", FieldType::kText, 5},
    {"FREKANS", FieldType::kText, 6},
    {"RADYOKODU", FieldType::kText, 8},
    {"LOGO", FieldType::kText, 9},
    {"KODEK", FieldType::kText, 7},
    {"BITHIZI", FieldType::kInteger, 2},
    {"OYSAYISI", FieldType::kInteger, 3},
    {"SONKONTROL", FieldType::kInteger, 4},
}};

constexpr const FieldInfo& InfoOf(StationField field) {
  return kStationFields[static_cast<std::size_t>(field)];
}

// Looks a field up by name, without regard to the case of the letters A to Z.
std::optional<StationField> FindStationField(std::string_view name);

constexpr bool IsFormatField(StationField field) {
  return static_cast<int>(field) < kFormatFieldCount;
}

// URL and WEB hold scrambled addresses: bytes, not text, so a zero byte is part of the value.
constexpr bool IsScrambled(StationField field) {
  return field == StationField::kUrl || field == StationField::kWeb;
}

// The addresses: URL, WEB and the plain LOGO. Each is kept whole up to kAddressWidth, declared
// as wide as the longest needs, and left in a loaded file until asked for.
constexpr bool IsAddress(StationField field) {
  return IsScrambled(field) || field == StationField::kLogo;
}

// The addresses numbered, URL first, for what is kept per address.
inline constexpr int kStationAddressCount = 3;
constexpr std::size_t AddressNumber(StationField field) {
  return field == StationField::kUrl ? 0 : field == StationField::kWeb ? 1 : 2;
}

// The most bytes an address keeps, in both tables and in their files. Real stream addresses are
// often longer than the format's 60 or 62.
inline constexpr int kAddressWidth = 1024;

// The widths of the fields in characters (4, the value size, for the integers).
struct StationShape {
  // The format's widths, the least a file declares: the two tables differ only in URL, 62 in the
  // catalogue, 60 in the favourites. The directory's columns have the same widths in both.
  std::array<int, kStationFieldCount> widths;

  int formatWidth(StationField field) const { return widths[static_cast<std::size_t>(field)]; }
  // The most characters a value keeps: the format's width, kAddressWidth for the addresses.
  int width(StationField field) const {
    return IsAddress(field) ? kAddressWidth : formatWidth(field);
  }
  bool operator==(const StationShape& other) const = default;
};

StationShape CatalogueShape();
StationShape FavouritesShape();

}  // namespace mv
