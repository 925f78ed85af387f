#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "catalogue/station_fields.h"
#include "catalogue/station_record.h"

namespace mv {

// The rows of a station table in storage order. Every row's texts lie next to each other in one
// byte arena, so a catalogue of 100,000 rows is a handful of allocations and loads fast. The
// city, genre, area and frequency, which many rows share, are kept once each in a pool.
class StationRows {
 public:
  explicit StationRows(const StationShape& shape);

  const StationShape& shape() const { return m_shape; }
  int size() const { return static_cast<int>(m_rows.size()); }
  void reserve(std::size_t rows, std::size_t textCapacity);

  // Appends a row with the values, texts cut to this shape's widths; returns its number.
  int append(const StationRowView& values);
  int append(const StationRecord& record) { return append(record.view()); }
  // Replaces a row's values in place.
  void replace(int row, const StationRecord& record);
  void erase(int row);
  void clear();

  StationRecord record(int row) const;
  bool has(int row, StationField field) const {
    return (m_rows[Index(row)].present >> static_cast<unsigned>(field)) & 1u;
  }
  // The stored bytes; the empty text when missing. Text fields only.
  std::string_view text(int row, StationField field) const {
    const Row& r = m_rows[Index(row)];
    int slot = InfoOf(field).slot;
    if (IsPooled(r, slot)) return m_pools[PoolOf(slot)].values[r.lengths[slot]];
    std::size_t start = r.textStart;
    for (int i = 0; i < slot; ++i) {
      if (!IsPooled(r, i)) start += r.lengths[i];
    }
    return {m_arena.data() + start, r.lengths[slot]};
  }
  // 0 when missing. Integer fields only.
  std::int32_t integer(int row, StationField field) const {
    return m_rows[Index(row)].integers[InfoOf(field).slot];
  }
  // The hidden internal row number: given when the row is stored, never reused, never saved.
  std::uint32_t rowId(int row) const { return m_rows[Index(row)].id; }

  // Bytes of text stored, for reserving ahead.
  std::size_t textBytes() const { return m_arena.size(); }

 private:
  struct Row {
    // The arena stays below 4 GiB: a station file is far smaller, and edits compact it.
    std::uint32_t textStart;
    std::uint32_t id;
    std::int32_t integers[kStationIntegerFieldCount];
    std::uint16_t present;
    // One bit per text slot whose value is in its pool.
    std::uint8_t pooled;
    // Two bytes each: an address may be up to kAddressWidth long. A pooled value's number in
    // its pool instead.
    std::uint16_t lengths[kStationTextFieldCount];
  };
  // Distinct values in the order first stored; a deque, so a value never moves.
  struct Pool {
    std::deque<std::string> values;
    std::unordered_map<std::string, std::uint16_t> numbers;
    // The value stored last, which the next row most often repeats, and its number.
    std::string lastText;
    std::uint16_t last = 0;
  };
  // The text slots of the city, genre, area and frequency.
  static constexpr int kFirstPooledSlot = 3;
  static constexpr int kPooledSlots = 4;

  static std::size_t Index(int row) { return static_cast<std::size_t>(row); }
  static bool IsPoolSlot(int slot) {
    return slot >= kFirstPooledSlot && slot < kFirstPooledSlot + kPooledSlots;
  }
  static bool IsPooled(const Row& row, int slot) {
    return IsPoolSlot(slot) && ((row.pooled >> slot) & 1u);
  }
  static std::size_t PoolOf(int slot) { return static_cast<std::size_t>(slot - kFirstPooledSlot); }
  // The value's number in the slot's pool, added when new; none when the pool is full.
  std::optional<std::uint16_t> poolNumber(int slot, std::string_view text);
  Row store(const StationRowView& values, std::uint32_t id);
  std::size_t rowTextBytes(const Row& row) const;
  void compactIfWasteful();

  StationShape m_shape;
  std::vector<Row> m_rows;
  std::string m_arena;
  std::array<Pool, kPooledSlots> m_pools;
  // Arena bytes no row refers to any more, left by edits and deletions.
  std::size_t m_garbage = 0;
  std::uint32_t m_nextId = 1;
};

}  // namespace mv
