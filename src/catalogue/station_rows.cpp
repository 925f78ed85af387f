/*
 * Keeps many stations in little memory: store turns a row's values into a fixed-size Row, whose
 * texts go to one shared arena, become a number in a pool of repeated values, or stay in the
 * station file as an offset. Reading goes the same way back, and AddressReader fetches file
 * addresses in pieces. Replacing and erasing leave dead bytes in the arena, counted in m_garbage
 * until compactIfWasteful copies the live ones together. The file set by readAddressesFrom must be
 * there before an address left in it is read.
 */
#include "catalogue/station_rows.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <stdexcept>

#include "base/file_io.h"

namespace mv {

StationRows::StationRows(const StationShape& shape) : m_shape(shape) {
  // A row keeps each text's length in two bytes.
  for (int f = 0; f < kStationFieldCount; ++f) {
    int width = m_shape.width(static_cast<StationField>(f));
    // A negative width would become a huge count in store's substr and cut nothing; with one above
    // 65535, a text of 65,536 bytes would have its length kept as 0.
    if (width < 0 || width > 65535) throw std::invalid_argument("station field width out of range");
  }
}

void StationRows::reserve(std::size_t rows, std::size_t textCapacity) {
  m_rows.reserve(rows);
  m_arena.reserve(textCapacity);
}

// Builds the row without adding it, but may already grow the arena and the pools. Texts for the
// arena are appended one after another from textStart, so the row needs only their lengths to find
// them.
StationRows::Row StationRows::store(const StationRowView& values, const AddressOffsets& offsets) {
  Row row{};
  if (m_arena.size() > UINT32_MAX) throw std::length_error("station texts too large");
  row.textStart = static_cast<std::uint32_t>(m_arena.size());
  row.present = values.present;
  for (int f = 0; f < kStationFieldCount; ++f) {
    auto field = static_cast<StationField>(f);
    const FieldInfo& info = InfoOf(field);
    if (!((values.present >> f) & 1u)) continue;
    if (info.type == FieldType::kInteger) {
      row.integers[info.slot] = values.integers[static_cast<std::size_t>(info.slot)];
      continue;
    }
    // The values are stored forms already; only this shape's width may be narrower.
    std::string_view text = values.texts[static_cast<std::size_t>(info.slot)].substr(
        0, static_cast<std::size_t>(m_shape.width(field)));
    const auto away = static_cast<std::uint16_t>(1u << info.slot);
    if (IsPoolSlot(info.slot)) {
      if (std::optional<std::uint16_t> number = poolNumber(info.slot, text)) {
        row.away |= away;
        // For a pooled text the length's place holds its pool number; the away bit tells the two
        // apart.
        row.lengths[info.slot] = *number;
        continue;
      }
    }
    row.lengths[info.slot] = static_cast<std::uint16_t>(text.size());
    if (IsAddress(field)) {
      // The URL comes first, so a WEB meets the row's offset already set for its URL.
      std::optional<std::uint32_t> offset = offsets[AddressNumber(field)];
      bool beside = field == StationField::kWeb && InFile(row, StationField::kUrl);
      // A WEB beside a URL in the file gets no offset of its own. It stays in the file only if its
      // offset is the one FileOffset derives from the row; otherwise its bytes go to the arena.
      if (offset && (!beside || *offset == FileOffset(row, field))) {
        row.away |= away;
        if (field == StationField::kLogo) {
          row.logoOffset = *offset;
        } else if (!beside) {
          row.fileOffset = *offset;
        }
        continue;
      }
    }
    m_arena.append(text);
  }
  return row;
}

std::optional<std::uint16_t> StationRows::poolNumber(int slot, std::string_view text) {
  Pool& pool = m_pools[PoolOf(slot)];
  // Neighbouring rows with the same value skip the map lookup. The emptiness test keeps a first
  // empty text from matching the unset lastText and getting a number that has no value.
  if (!pool.values.empty() && pool.lastText == text) return pool.last;
  auto found = pool.numbers.find(std::string(text));
  if (found == pool.numbers.end()) {
    // Numbers run from 0 to 65535; once a pool is full, store puts further new values in the
    // arena.
    if (pool.values.size() > UINT16_MAX) return std::nullopt;
    auto number = static_cast<std::uint16_t>(pool.values.size());
    pool.values.emplace_back(text);
    found = pool.numbers.emplace(pool.values.back(), number).first;
  }
  pool.last = found->second;
  pool.lastText = pool.values[pool.last];
  return pool.last;
}

int StationRows::push(const Row& row) {
  m_rows.push_back(row);
  if (!m_ids.empty()) m_ids.push_back(m_nextId);
  ++m_nextId;
  return size() - 1;
}

int StationRows::append(const StationRowView& values) {
  return push(store(values, {}));
}

void StationRows::readAddressesFrom(std::shared_ptr<const OpenFile> file) {
  m_file = std::move(file);
}

int StationRows::appendParsed(const StationRowView& values, const AddressOffsets& offsets) {
  return push(store(values, offsets));
}

void StationRows::replace(int row, const StationRecord& record) {
  Row& old = m_rows[Index(row)];
  // Counted before the row is overwritten, as the old lengths are gone afterwards. The new row is
  // stored without offsets, so an address that was in the file moves to the arena.
  m_garbage += rowTextBytes(old);
  old = store(record.view(), {});
  compactIfWasteful();
}

void StationRows::erase(int row) {
  if (m_ids.empty()) {
    // Until a row is erased, row i has the id m_firstId + i and no list is kept. With m_firstId 10
    // and three rows, erasing row 1 leaves the ids 10 and 12, which no longer follow from the
    // index.
    m_ids.resize(m_rows.size());
    std::iota(m_ids.begin(), m_ids.end(), m_firstId);
  }
  m_ids.erase(m_ids.begin() + row);
  m_garbage += rowTextBytes(m_rows[Index(row)]);
  m_rows.erase(m_rows.begin() + row);
  compactIfWasteful();
}

void StationRows::clear() {
  m_rows.clear();
  m_arena.clear();
  m_pools = {};
  m_file.reset();
  m_garbage = 0;
  m_ids.clear();
  // Rows added after a clear get ids that the dropped rows did not have.
  m_firstId = m_nextId;
}

std::size_t StationRows::rowTextBytes(const Row& row) const {
  std::size_t total = 0;
  for (int slot = 0; slot < kStationTextFieldCount; ++slot) {
    // Pool numbers are no byte counts, and bytes in the file take no arena room; adding either
    // would make compaction copy another row's texts.
    if (InArena(row, slot)) total += row.lengths[slot];
  }
  return total;
}

void StationRows::compactIfWasteful() {
  // Both limits must be reached: an arena of 200,000 bytes is compacted at 100,000 dead ones, a
  // small one not before 65,536. Compacting ends the life of views into the arena.
  if (m_garbage < 65536 || m_garbage < m_arena.size() / 2) return;
  std::string arena;
  arena.reserve(m_arena.size() - m_garbage);
  for (Row& row : m_rows) {
    std::size_t length = rowTextBytes(row);
    std::size_t start = arena.size();
    arena.append(m_arena, row.textStart, length);
    row.textStart = static_cast<std::uint32_t>(start);
  }
  m_arena.swap(arena);
  m_garbage = 0;
}

StationRecord StationRows::record(int row) const {
  StationRecord result;
  for (int f = 0; f < kStationFieldCount; ++f) {
    auto field = static_cast<StationField>(f);
    if (!has(row, field)) continue;
    if (InfoOf(field).type == FieldType::kInteger) {
      result.setInteger(field, integer(row, field));
    } else if (!IsAddress(field)) {
      result.setText(field, text(row, field), m_shape.width(field));
    } else if (std::optional<std::string> bytes = address(row, field)) {
      // An address that cannot be read from the file stays missing in the record.
      result.setText(field, *bytes, m_shape.width(field));
    }
  }
  return result;
}

std::optional<std::string> StationRows::address(int row, StationField field) const {
  // With a piece size of 0 the reader fetches just this address. The result is copied because the
  // view may point into the reader's own buffer.
  AddressReader reader(*this, 0);
  std::optional<std::string_view> bytes = reader.read(row, field);
  if (!bytes) return std::nullopt;
  return std::string(*bytes);
}

StationRows::AddressReader::AddressReader(const StationRows& rows, std::size_t pieceBytes)
    : m_rows(rows), m_pieceBytes(pieceBytes) {}

// Gives nullopt only when the file read fails. A view into the piece lasts until a later read
// loads another one.
std::optional<std::string_view> StationRows::AddressReader::read(int row, StationField field) {
  const Row& r = m_rows.m_rows[Index(row)];
  const int slot = InfoOf(field).slot;
  const std::size_t length = r.lengths[slot];
  if (!InFile(r, field)) {
    return std::string_view(m_rows.m_arena.data() + m_rows.arenaStart(r, slot), length);
  }
  const std::size_t offset = FileOffset(r, field);
  if (offset < m_pieceStart || offset + length > m_pieceStart + m_piece.size()) {
    // The piece is cut at the file's end; an address past that end fails in the read.
    const OpenFile& file = *m_rows.m_file;
    // With pieces of 65,536 bytes and a file of 100,000, an address at 90,000 loads the last
    // 10,000 bytes.
    std::size_t wanted =
        std::max(length, std::min(m_pieceBytes, file.size() - std::min(offset, file.size())));
    m_piece.resize(wanted);
    m_pieceStart = offset;
    if (!file.ReadAt(offset, wanted, m_piece.data())) {
      // Without this, the next read could take the failed piece's bytes for loaded ones.
      m_piece.clear();
      return std::nullopt;
    }
  }
  return std::string_view(m_piece.data() + (offset - m_pieceStart), length);
}

}  // namespace mv
