#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "catalogue/station_fields.h"
#include "catalogue/station_record.h"

namespace mv {

class OpenFile;

// Where each address of a parsed row starts in the rows' station file (see
// StationRows::appendParsed), by AddressNumber; none for an address kept in memory.
using AddressOffsets = std::array<std::optional<std::uint32_t>, kStationAddressCount>;

// The rows of a station table in storage order. Every row's texts lie next to each other in one
// byte arena, so a catalogue of 100,000 rows is a handful of allocations and loads fast. The
// city, genre, area, frequency and codec, which many rows share, are kept once each in a pool.
// The addresses of rows loaded from a station file (URL, WEB, LOGO), read only for the rows a
// user sees or picks or when the rows are saved, stay in that file, which the rows keep open.
class StationRows {
 public:
  explicit StationRows(const StationShape& shape);

  const StationShape& shape() const { return m_shape; }
  int size() const { return static_cast<int>(m_rows.size()); }
  void reserve(std::size_t rows, std::size_t textCapacity);

  // Appends a row with the values, texts cut to this shape's widths; returns its number.
  int append(const StationRowView& values);
  int append(const StationRecord& record) { return append(record.view()); }
  // The rows parsed next come from `file`, which they keep open to read their addresses from.
  void readAddressesFrom(std::shared_ptr<const OpenFile> file);
  // As append, for a row parsed from the file given to readAddressesFrom: an address with an
  // offset, whose bytes in `values` are the file's bytes at that offset, is left in the file.
  int appendParsed(const StationRowView& values, const AddressOffsets& offsets);
  // Replaces a row's values in place.
  void replace(int row, const StationRecord& record);
  void erase(int row);
  void clear();

  // Every value; an address the file can no longer give (see address) is missing.
  StationRecord record(int row) const;
  bool has(int row, StationField field) const {
    return (m_rows[Index(row)].present >> static_cast<unsigned>(field)) & 1u;
  }
  // The stored bytes; the empty text when missing. Text fields but the addresses, which may not
  // be in memory (see address).
  std::string_view text(int row, StationField field) const {
    if (IsAddress(field)) throw std::invalid_argument("an address is read with address()");
    const Row& r = m_rows[Index(row)];
    int slot = InfoOf(field).slot;
    if (IsPooled(r, slot)) return m_pools[PoolOf(slot)].values[r.lengths[slot]];
    return {m_arena.data() + arenaStart(r, slot), r.lengths[slot]};
  }
  // How many bytes a text field's value holds, 0 when missing; an address's without reading it.
  std::size_t textSize(int row, StationField field) const {
    const Row& r = m_rows[Index(row)];
    int slot = InfoOf(field).slot;
    return IsPooled(r, slot) ? m_pools[PoolOf(slot)].values[r.lengths[slot]].size()
                             : r.lengths[slot];
  }
  // An address's bytes (URL and WEB scrambled, zero bytes included); the empty text when missing.
  // None when it lies in the rows' file and the file can no longer give it (logged once by the
  // read).
  std::optional<std::string> address(int row, StationField field) const;
  // 0 when missing. Integer fields only.
  std::int32_t integer(int row, StationField field) const {
    return m_rows[Index(row)].integers[InfoOf(field).slot];
  }
  // The hidden internal row number: given when the row is stored, never reused, never saved.
  std::uint32_t rowId(int row) const {
    return m_ids.empty() ? m_firstId + static_cast<std::uint32_t>(row) : m_ids[Index(row)];
  }

  // The file the rows read their addresses from; none while every row is in memory.
  const OpenFile* file() const { return m_file.get(); }

  // Bytes of text stored in memory, for reserving ahead.
  std::size_t textBytes() const { return m_arena.size(); }

  // Reads the addresses of many rows in storage order, in which a loaded file holds them, taking
  // the file in large pieces instead of one read per address.
  class AddressReader {
   public:
    explicit AddressReader(const StationRows& rows, std::size_t pieceBytes = 1 << 20);
    // As address(); the bytes stay valid until the next call.
    std::optional<std::string_view> read(int row, StationField field);

   private:
    const StationRows& m_rows;
    std::size_t m_pieceBytes;
    std::string m_piece;
    std::size_t m_pieceStart = 0;
  };

 private:
  struct Row {
    // The arena stays below 4 GiB: a station file is far smaller, and edits compact it.
    std::uint32_t textStart;
    std::int32_t integers[kStationIntegerFieldCount];
    std::uint16_t present;
    // One bit per text slot whose value is not in the arena: a pooled slot's value is in its
    // pool, an address's bytes are in the rows' file.
    std::uint16_t away;
    // Two bytes each: an address may be up to kAddressWidth long. A pooled value's number in
    // its pool instead.
    std::uint16_t lengths[kStationTextFieldCount];
    // Where the URL's bytes start in the file, or the WEB's when the URL is not there; a station
    // file is below 4 GiB. The WEB stays in the file beside a URL there only where it follows
    // that URL as the program writes station files (kWebAfterUrl); it is kept in memory else.
    std::uint32_t fileOffset;
    // Where the LOGO's bytes start in the file.
    std::uint32_t logoOffset;
  };
  // Between a URL's bytes and the WEB's in the program's station files: the WEB's present flag
  // and its four-byte length.
  static constexpr std::size_t kWebAfterUrl = 5;
  // Distinct values in the order first stored; a deque, so a value never moves.
  struct Pool {
    std::deque<std::string> values;
    std::unordered_map<std::string, std::uint16_t> numbers;
    // The value stored last, which the next row most often repeats, and its number.
    std::string lastText;
    std::uint16_t last = 0;
  };
  // The text slots of the city, genre, area, frequency and codec.
  static constexpr int kFirstPooledSlot = 3;
  static constexpr int kPooledSlots = 5;

  static std::size_t Index(int row) { return static_cast<std::size_t>(row); }
  static bool IsPoolSlot(int slot) {
    return slot >= kFirstPooledSlot && slot < kFirstPooledSlot + kPooledSlots;
  }
  static bool IsAway(const Row& row, int slot) { return (row.away >> slot) & 1u; }
  static bool IsPooled(const Row& row, int slot) { return IsPoolSlot(slot) && IsAway(row, slot); }
  static bool InArena(const Row& row, int slot) { return !IsAway(row, slot); }
  static bool InFile(const Row& row, StationField field) {
    return IsAddress(field) && IsAway(row, InfoOf(field).slot);
  }
  static std::size_t FileOffset(const Row& row, StationField field) {
    if (field == StationField::kLogo) return row.logoOffset;
    const int urlSlot = InfoOf(StationField::kUrl).slot;
    if (field == StationField::kWeb && InFile(row, StationField::kUrl)) {
      return std::size_t{row.fileOffset} + row.lengths[urlSlot] + kWebAfterUrl;
    }
    return row.fileOffset;
  }
  static std::size_t PoolOf(int slot) { return static_cast<std::size_t>(slot - kFirstPooledSlot); }
  std::size_t arenaStart(const Row& row, int slot) const {
    std::size_t start = row.textStart;
    for (int i = 0; i < slot; ++i) {
      if (InArena(row, i)) start += row.lengths[i];
    }
    return start;
  }
  // The value's number in the slot's pool, added when new; none when the pool is full.
  std::optional<std::uint16_t> poolNumber(int slot, std::string_view text);
  Row store(const StationRowView& values, const AddressOffsets& offsets);
  int push(const Row& row);
  std::size_t rowTextBytes(const Row& row) const;
  void compactIfWasteful();

  StationShape m_shape;
  std::vector<Row> m_rows;
  std::string m_arena;
  std::array<Pool, kPooledSlots> m_pools;
  std::shared_ptr<const OpenFile> m_file;
  // Arena bytes no row refers to any more, left by edits and deletions.
  std::size_t m_garbage = 0;
  // Row ids: m_firstId onwards in row order until a row is erased, then listed in m_ids.
  std::vector<std::uint32_t> m_ids;
  std::uint32_t m_firstId = 1;
  std::uint32_t m_nextId = 1;
};

}  // namespace mv
