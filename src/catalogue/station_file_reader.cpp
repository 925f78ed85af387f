#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/file_io.h"
#include "base/log.h"
#include "catalogue/station_file.h"
#include "lang/cp1254.h"
#include "lang/utf8.h"

namespace mv {
namespace {

// Reads little-endian values from the bytes in memory; a read past the end fails and moves
// nothing.
class Cursor {
 public:
  explicit Cursor(std::string_view data) : m_data(data) {}

  std::size_t position() const { return m_pos; }
  std::size_t left() const { return m_data.size() - m_pos; }
  bool atEnd() const { return m_pos == m_data.size(); }
  void seek(std::size_t pos) { m_pos = pos; }

  // A negative count is damage, like a count past the end.
  bool take(std::int64_t count, std::string_view& out) {
    if (count < 0 || static_cast<std::uint64_t>(count) > left()) return false;
    out = m_data.substr(m_pos, static_cast<std::size_t>(count));
    m_pos += static_cast<std::size_t>(count);
    return true;
  }

  template <typename T>
  bool read(T& value) {
    std::string_view bytes;
    if (!take(sizeof(T), bytes)) return false;
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
      bits |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
    }
    value = static_cast<T>(bits);
    return true;
  }

 private:
  std::string_view m_data;
  std::size_t m_pos = 0;
};

enum class Kind { kFixed, kText, kBlob };
// The text layouts by file version: before 1.85 (and headerless), 1.85 up to 1.905, and later.
enum class TextForm { kOldest, kCounted185, kCounted };

Kind KindOf(int type) {
  if (type == 1 || type == 20) return Kind::kText;
  if ((type >= 13 && type <= 19) || type == 24) return Kind::kBlob;
  return Kind::kFixed;
}

constexpr int kTypeWideText = 20;

// Integer descriptor types a 32-bit integer field takes, with their value sizes.
std::optional<int> IntegerSize(int type) {
  switch (type) {
    case 2:
    case 4:
      return 2;
    case 3:
    case 12:
      return 4;
    default:
      return std::nullopt;
  }
}

// How one descriptor's values are read, and which table field keeps them.
struct FieldReader {
  std::optional<StationField> field;  // none: the value is stepped over
  int type = 0;
  Kind kind = Kind::kFixed;
  std::int32_t size = 0;  // the descriptor's size
  int width = 0;          // characters a text keeps: the narrower of descriptor and field
};

struct Value {
  bool present = false;
  std::string_view bytes;  // fixed: the raw bytes; text: 1254 bytes
};

class RecordParser {
 public:
  RecordParser(double version, TextForm form) : m_version(version), m_form(form) {}

  // False when the value cannot be read completely. A wide text is converted into `scratch`,
  // which must outlive the value.
  bool read(Cursor& in, const FieldReader& reader, Value& value, std::string& scratch) {
    value = {};
    switch (reader.kind) {
      case Kind::kFixed:
        return readFixed(in, reader, value);
      case Kind::kBlob:
        return readBlob(in, value);
      case Kind::kText:
        return reader.type == kTypeWideText ? readWide(in, reader, value, scratch)
                                            : readNarrow(in, reader, value);
    }
    return false;
  }

 private:
  bool readFixed(Cursor& in, const FieldReader& reader, Value& value) {
    std::uint8_t flag = 1;
    if (m_version > 0 && !in.read(flag)) return false;
    value.present = flag == 1;
    return in.take(reader.size, value.bytes);
  }

  bool readBlob(Cursor& in, Value& value) {
    std::int32_t count = 0;
    if (!in.read(count) || !in.take(count, value.bytes)) return false;
    value.present = count > 0;
    return true;
  }

  // The counted forms: a flag, and when it is 1 a character count and the characters. The
  // oldest form: a byte count and the bytes, present when more than a terminator.
  bool readRaw(Cursor& in, int bytesPerChar, std::string_view& raw, bool& present) {
    if (m_form == TextForm::kOldest) {
      std::int32_t count = 0;
      if (!in.read(count) || !in.take(count, raw)) return false;
      present = count > bytesPerChar;
      return true;
    }
    std::uint8_t flag = 0;
    if (!in.read(flag)) return false;
    present = flag == 1;
    if (!present) return true;
    std::int32_t count = 0;
    return in.read(count) && in.take(std::int64_t{count} * bytesPerChar, raw);
  }

  bool readNarrow(Cursor& in, const FieldReader& reader, Value& value) {
    std::string_view raw;
    if (!readRaw(in, 1, raw, value.present)) return false;
    if (reader.field && IsScrambled(*reader.field)) {
      // A scrambled address is bytes: a zero byte inside it is part of it. Only the oldest form
      // counts a terminator (and any padding) in its bytes; the counted forms count the value.
      if (m_form == TextForm::kOldest) raw = raw.substr(0, raw.find_last_not_of('\0') + 1);
      value.bytes = StoredValue(*reader.field, raw, reader.width);
    } else {
      value.bytes = CutText(raw, reader.width);
    }
    return true;
  }

  bool readWide(Cursor& in, const FieldReader& reader, Value& value, std::string& scratch) {
    std::string_view raw;
    if (!readRaw(in, 2, raw, value.present)) return false;
    m_wide.clear();
    for (std::size_t i = 0; i + 1 < raw.size(); i += 2) {
      auto unit = static_cast<char16_t>(static_cast<unsigned char>(raw[i]) |
                                        static_cast<unsigned char>(raw[i + 1]) << 8);
      if (unit == 0 || m_wide.size() >= static_cast<std::size_t>(reader.width)) break;
      m_wide.push_back(unit);
    }
    scratch = Utf8ToCp1254(Utf16ToUtf8(m_wide));
    value.bytes = scratch;
    return true;
  }

  double m_version;
  TextForm m_form;
  std::u16string m_wide;
};

int TextWidth(int type, std::int32_t size, TextForm form) {
  bool plusOne = form == TextForm::kOldest || (form == TextForm::kCounted185 && type == 1);
  // In 64 bits: the smallest Int32 less one does not fit 32.
  return static_cast<int>(std::max<std::int64_t>(plusOne ? std::int64_t{size} - 1 : size, 0));
}

// Whether a descriptor's values can fill the table field of its name.
bool Fits(const FieldReader& reader, StationField field) {
  if (InfoOf(field).type == FieldType::kText) return reader.kind == Kind::kText;
  std::optional<int> size = IntegerSize(reader.type);
  return reader.kind == Kind::kFixed && size && *size == reader.size;
}

std::int32_t IntegerOf(const FieldReader& reader, std::string_view bytes) {
  Cursor in(bytes);
  if (reader.type == 2) {
    std::int16_t v = 0;
    in.read(v);
    return v;
  }
  if (reader.type == 4) {
    std::uint16_t v = 0;
    in.read(v);
    return v;
  }
  std::int32_t v = 0;
  in.read(v);
  return v;
}

// Reads the descriptors; an empty list when they stop short.
std::vector<FieldReader> ReadDescriptors(Cursor& in, double version, TextForm form,
                                         const StationShape& shape) {
  std::int32_t count = 0;
  if (!in.read(count)) return {};
  std::vector<FieldReader> readers;
  // A descriptor takes at least 8 bytes, which bounds what a huge count can allocate.
  readers.reserve(
      std::min<std::size_t>(static_cast<std::size_t>(std::max(count, 0)), in.left() / 8));
  bool taken[kStationFieldCount] = {};
  for (std::int32_t i = 0; i < count; ++i) {
    FieldReader reader;
    std::int16_t type = 0;
    std::int16_t nameLength = 0;
    if (!in.read(reader.size) || !in.read(type) || !in.read(nameLength)) return {};
    if (nameLength > 255) throw StationDataError();
    std::string_view name;
    if (!in.take(std::max<std::int16_t>(nameLength, 0), name)) return {};
    name = name.substr(0, std::min(name.find('\0'), name.size()));
    reader.type = type;
    reader.kind = KindOf(type);
    if (reader.kind == Kind::kText) reader.width = TextWidth(type, reader.size, form);
    // The first descriptor of a name fills the field; later ones of the same name are skipped.
    std::optional<StationField> field = FindStationField(name);
    if (field && !taken[static_cast<int>(*field)] && Fits(reader, *field)) {
      reader.field = field;
      taken[static_cast<int>(*field)] = true;
      reader.width = std::min(reader.width, shape.width(*field));
    }
    // A headerless fixed value of no bytes reads nothing and fills no field. Dropping it keeps
    // every remaining reader taking at least one byte, so a record's work is bounded by its bytes.
    if (version == 0 && reader.kind == Kind::kFixed && reader.size == 0) continue;
    readers.push_back(reader);
  }
  return readers;
}

// The rows of station file bytes, and whether the records went on to the very end of the bytes
// without damage.
struct ParsedFile {
  StationRows rows;
  bool whole = false;
};

// Now and then `released` hears the offset before which no byte is read again. With `file`, whose
// bytes `bytes` are, the rows leave the addresses in it.
ParsedFile Parse(std::string_view bytes, const StationShape& shape,
                 const std::function<void(std::size_t offset)>& released = {},
                 std::shared_ptr<const OpenFile> file = {}) {
  ParsedFile parsed{StationRows(shape)};
  StationRows& rows = parsed.rows;
  const bool addressesInFile = file != nullptr;
  if (addressesInFile) rows.readAddressesFrom(std::move(file));
  Cursor in(bytes);
  std::string_view magic;
  if (!in.take(3, magic)) return parsed;
  double version = 0;
  if (magic == "Ver") {
    std::uint64_t bits = 0;
    if (!in.read(bits)) return parsed;
    version = std::bit_cast<double>(bits);
    if (!(version >= 1.0)) version = 1.0;
  } else {
    in.seek(0);
  }
  TextForm form = version < 1.85    ? TextForm::kOldest
                  : version < 1.905 ? TextForm::kCounted185
                                    : TextForm::kCounted;
  std::vector<FieldReader> readers = ReadDescriptors(in, version, form, shape);
  if (readers.empty() || in.atEnd()) return parsed;

  RecordParser parser(version, form);
  Value value;
  // Converted wide texts, one per text field, and one for values nobody keeps.
  std::array<std::string, kStationTextFieldCount + 1> scratch;
  const std::size_t recordsStart = in.position();
  bool reserved = false;
  // Records without any value, kept back until a record with one follows: a file padded with
  // zero bytes (each run of them such a record) gives no rows for its padding.
  int empties = 0;
  constexpr std::size_t kReleaseStep = std::size_t{4} << 20;
  std::size_t releasedTold = 0;
  while (!in.atEnd()) {
    std::size_t recordStart = in.position();
    StationRowView row;
    AddressOffsets offsets;
    for (const FieldReader& reader : readers) {
      const FieldInfo* info = reader.field ? &InfoOf(*reader.field) : nullptr;
      std::size_t slot = info ? static_cast<std::size_t>(info->slot) : kStationTextFieldCount;
      if (!parser.read(in, reader, value, scratch[slot])) return parsed;
      if (info == nullptr || !value.present) continue;
      row.present =
          static_cast<std::uint16_t>(row.present | 1u << static_cast<unsigned>(*reader.field));
      if (info->type == FieldType::kText) {
        row.texts[slot] = value.bytes;
        // A narrow address is the file's own bytes; a wide one was converted.
        if (addressesInFile && IsAddress(*reader.field) && reader.type != kTypeWideText &&
            !value.bytes.empty()) {
          const auto offset = static_cast<std::size_t>(value.bytes.data() - bytes.data());
          if (offset <= UINT32_MAX) {
            offsets[AddressNumber(*reader.field)] = static_cast<std::uint32_t>(offset);
          }
        }
      } else {
        row.integers[slot] = IntegerOf(reader, value.bytes);
      }
    }
    // A record that takes no bytes would repeat forever.
    if (in.position() == recordStart) return parsed;
    if (row.present == 0) {
      ++empties;
      continue;
    }
    for (; empties > 0; --empties) rows.append(StationRowView{});
    rows.appendParsed(row, offsets);
    // Once a few records show their average size, reserve for the rest of the file in one go.
    // The texts never take more bytes than the file holds, so their room never grows (a copy of
    // them all) when later records are longer; room never written costs no memory.
    if (!reserved && rows.size() == 64) {
      reserved = true;
      std::size_t perRecord = (in.position() - recordsStart) / 64 + 1;
      std::size_t expected = 64 + in.left() / perRecord + in.left() / perRecord / 16;
      rows.reserve(expected, rows.textBytes() + in.left());
    }
    // The records before this one are copied into the rows.
    if (released && in.position() - releasedTold >= kReleaseStep) {
      releasedTold = in.position();
      released(releasedTold);
    }
  }
  parsed.whole = true;
  return parsed;
}

}  // namespace

StationRows ParseStationFile(std::string_view bytes, const StationShape& shape,
                             const std::function<void(std::size_t offset)>& released) {
  return Parse(bytes, shape, released).rows;
}

namespace {

void LoadRows(StationTable& table, std::string_view bytes,
              const std::function<void(std::size_t offset)>& released,
              std::shared_ptr<const OpenFile> file) {
  try {
    table.replaceRows(Parse(bytes, table.shape(), released, std::move(file)).rows);
  } catch (const StationDataError&) {
    table.replaceRows(StationRows(table.shape()));
    throw;
  }
}

}  // namespace

void LoadStationBytes(StationTable& table, std::string_view bytes) {
  LoadRows(table, bytes, {}, {});
}

void LoadStationFile(StationTable& table, const std::string& path) {
  auto file = std::make_shared<const OpenFile>(path, kStationFileLimit);
  MappedFile mapped(*file);
  try {
    LoadRows(
        table, mapped.bytes(), [&](std::size_t offset) { mapped.Release(offset); }, file);
  } catch (const StationDataError&) {
    LogWarning("catalogue", path + " is no station file");
    throw;
  }
}

void CheckStationFile(const std::string& path) {
  try {
    if (GetFileSizeByName(path) > static_cast<long long>(kStationFileLimit)) {
      throw StationDataError();
    }
    auto file = std::make_shared<const OpenFile>(path, kStationFileLimit);
    MappedFile mapped(*file);
    ParsedFile parsed = Parse(
        mapped.bytes(), CatalogueShape(), [&](std::size_t offset) { mapped.Release(offset); },
        file);
    if (!parsed.whole || parsed.rows.size() == 0) throw StationDataError();
  } catch (const StationDataError&) {
    LogWarning("catalogue", "the downloaded catalogue is no station file with a station in it");
    throw;
  }
}

}  // namespace mv
