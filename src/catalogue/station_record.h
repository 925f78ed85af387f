#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "catalogue/station_fields.h"

namespace mv {

static_assert(kStationFieldCount <= 16, "a row keeps one bit per field in 16 bits");

// One row's values as views into someone else's bytes: what a table's rows take when a row is
// appended. Texts hold no zero byte; the scrambled addresses may.
struct StationRowView {
  std::array<std::string_view, kStationTextFieldCount> texts;
  std::array<std::int32_t, kStationIntegerFieldCount> integers{};
  std::uint16_t present = 0;  // one bit per StationField
};

// One station's values as plain data: the pending row of a table, and what the file reader
// fills for each record. Texts are code page 1254 bytes (URL and WEB: scrambled bytes).
class StationRecord {
 public:
  bool has(StationField field) const { return (m_present >> Bit(field)) & 1u; }
  // The empty text when missing. Text fields only.
  std::string_view text(StationField field) const { return m_texts[Slot(field)]; }
  // 0 when missing. Integer fields only.
  std::int32_t integer(StationField field) const { return m_integers[Slot(field)]; }

  // Stores at most `width` characters of `bytes`, as StoredValue cuts them. Text fields only.
  void setText(StationField field, std::string_view bytes, int width);
  void setInteger(StationField field, std::int32_t value);
  void setMissing(StationField field);
  void clear();

  // Valid while the record is unchanged.
  StationRowView view() const;

 private:
  static unsigned Bit(StationField field) { return static_cast<unsigned>(field); }
  static std::size_t Slot(StationField field) {
    return static_cast<std::size_t>(InfoOf(field).slot);
  }

  std::array<std::string, kStationTextFieldCount> m_texts;
  std::array<std::int32_t, kStationIntegerFieldCount> m_integers{};
  std::uint16_t m_present = 0;
};

// The stored form of a text: up to its first zero byte, at most `width` characters.
std::string_view CutText(std::string_view bytes, int width);

// The stored form of a value of `field`: a text (the plain LOGO too) as CutText gives it; a
// scrambled address with every byte, zero bytes included, at most `width` of them.
std::string_view StoredValue(StationField field, std::string_view bytes, int width);

}  // namespace mv
