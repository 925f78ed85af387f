/*
 * Cuts raw field bytes to their stored form and keeps one station's values, with a bit in
 * m_present for each value held. The setters change value and bit together, and setMissing and
 * clear reset both, so a missing field reads as the empty text or 0.
 */
#include "catalogue/station_record.h"

#include <algorithm>

namespace mv {

std::string_view CutText(std::string_view bytes, int width) {
  std::size_t end = bytes.find('\0');
  if (end == std::string_view::npos) end = bytes.size();
  // With width 3, the bytes "abcd" give "abc" and "ab", zero, "cd" give "ab"; a negative width
  // counts as 0 and gives the empty text.
  return bytes.substr(0, std::min(end, static_cast<std::size_t>(std::max(width, 0))));
}

std::string_view StoredValue(StationField field, std::string_view bytes, int width) {
  if (!IsScrambled(field)) return CutText(bytes, width);
  return bytes.substr(0, static_cast<std::size_t>(std::max(width, 0)));
}

void StationRecord::setText(StationField field, std::string_view bytes, int width) {
  m_texts[Slot(field)].assign(StoredValue(field, bytes, width));
  m_present |= static_cast<std::uint16_t>(1u << Bit(field));
}

void StationRecord::setInteger(StationField field, std::int32_t value) {
  m_integers[Slot(field)] = value;
  m_present |= static_cast<std::uint16_t>(1u << Bit(field));
}

void StationRecord::setMissing(StationField field) {
  if (InfoOf(field).type == FieldType::kText) {
    m_texts[Slot(field)].clear();
  } else {
    m_integers[Slot(field)] = 0;
  }
  m_present &= static_cast<std::uint16_t>(~(1u << Bit(field)));
}

StationRowView StationRecord::view() const {
  StationRowView v;
  for (std::size_t i = 0; i < m_texts.size(); ++i) v.texts[i] = m_texts[i];
  v.integers = m_integers;
  v.present = m_present;
  return v;
}

void StationRecord::clear() {
  for (std::string& text : m_texts) text.clear();
  m_integers.fill(0);
  m_present = 0;
}

}  // namespace mv
