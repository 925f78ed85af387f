#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace mv {

// The ten fields of a station record, in their stored order.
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
};

inline constexpr int kStationFieldCount = 10;
// Eight of the fields hold text, two hold 32-bit integers.
inline constexpr int kStationTextFieldCount = 8;
inline constexpr int kStationIntegerFieldCount = 2;

enum class FieldType : std::uint8_t { kInteger, kText };

struct FieldInfo {
  std::string_view name;
  FieldType type;
  // Where the value lives in a row: the index among the text fields or among the integer fields.
  int slot;
};

// Name, type and slot of every field, indexed by StationField.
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
    {"RADYOKODU", FieldType::kText, 7},
}};

constexpr const FieldInfo& InfoOf(StationField field) {
  return kStationFields[static_cast<std::size_t>(field)];
}

// Looks a field up by name, without regard to the case of the letters A to Z.
std::optional<StationField> FindStationField(std::string_view name);

// URL and WEB hold scrambled addresses: bytes, not text, so a zero byte is part of the value.
constexpr bool IsAddress(StationField field) {
  return field == StationField::kUrl || field == StationField::kWeb;
}

// The two addresses numbered, URL first, for what is kept per address.
inline constexpr int kStationAddressCount = 2;
constexpr std::size_t AddressNumber(StationField field) {
  return field == StationField::kUrl ? 0 : 1;
}

// The most bytes an address keeps, in both tables and in their files. Real stream addresses are
// often longer than the format's 60 or 62.
inline constexpr int kAddressWidth = 1024;

// The widths of the fields in characters (4, the value size, for the integers).
struct StationShape {
  // The format's widths, the least a file declares: the two tables differ only in URL, 62 in the
  // catalogue, 60 in the favourites.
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
