#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "base/file_io.h"
#include "catalogue/station_file.h"

namespace mv {
namespace {

// The reader takes versions from 1.905 up as the counted form, where a declared text width
// includes no terminator.
constexpr double kWrittenVersion = 1.91;
constexpr std::int16_t kTypeText = 1;
constexpr std::int16_t kTypeInteger = 3;

// Writes into a buffer sized beforehand, so a catalogue of 100,000 rows is one allocation.
class Writer {
 public:
  explicit Writer(char* out) : m_out(out) {}

  template <typename T>
  void put(T value) {
    // A negative value is sign-extended and only its low sizeof(T) bytes are written, lowest
    // first: an int16 of -2 gives FE FF.
    auto bits = static_cast<std::uint64_t>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) *m_out++ = static_cast<char>(bits >> (8 * i));
  }
  void put(std::string_view bytes) {
    std::memcpy(m_out, bytes.data(), bytes.size());
    m_out += bytes.size();
  }

 private:
  char* m_out;
};

// Each field's width as the descriptors declare it: the format's width, or the longest value
// when that is wider, so that every reader of the file keeps each address whole.
std::array<std::int32_t, kStationFieldCount> DeclaredWidths(const StationRows& rows) {
  std::array<std::int32_t, kStationFieldCount> widths{};
  for (int f = 0; f < kStationFieldCount; ++f) {
    auto field = static_cast<StationField>(f);
    std::size_t widest = static_cast<std::size_t>(rows.shape().formatWidth(field));
    if (InfoOf(field).type == FieldType::kText) {
      for (int row = 0; row < rows.size(); ++row) {
        widest = std::max(widest, rows.textSize(row, field));
      }
    }
    widths[static_cast<std::size_t>(f)] = static_cast<std::int32_t>(widest);
  }
  return widths;
}

// The fields the file declares, in field order: the format's ten, and each of the directory's
// columns that a row holds, so a file without them is written as before.
std::vector<StationField> WrittenFields(const StationRows& rows) {
  std::vector<StationField> fields;
  for (int f = 0; f < kStationFieldCount; ++f) {
    auto field = static_cast<StationField>(f);
    bool held = IsFormatField(field);
    for (int row = 0; !held && row < rows.size(); ++row) held = rows.has(row, field);
    if (held) fields.push_back(field);
  }
  return fields;
}

std::size_t FileSize(const StationRows& rows, const std::vector<StationField>& fields) {
  std::size_t size = 3 + 8 + 4;
  for (StationField field : fields) size += 4 + 2 + 2 + InfoOf(field).name.size() + 1;
  for (int row = 0; row < rows.size(); ++row) {
    for (StationField field : fields) {
      size += 1;
      if (InfoOf(field).type == FieldType::kInteger) {
        size += 4;
      } else if (rows.has(row, field)) {
        size += 4 + rows.textSize(row, field);
      }
    }
  }
  return size;
}

}  // namespace

std::string BuildStationFile(const StationRows& rows) {
  const std::vector<StationField> fields = WrittenFields(rows);
  std::string out(FileSize(rows, fields), '\0');
  Writer w(out.data());
  w.put(std::string_view("Ver"));
  w.put(std::bit_cast<std::uint64_t>(kWrittenVersion));
  w.put(static_cast<std::int32_t>(fields.size()));
  const std::array<std::int32_t, kStationFieldCount> widths = DeclaredWidths(rows);
  StationRows::AddressReader addresses(rows);
  for (StationField field : fields) {
    const FieldInfo& info = InfoOf(field);
    w.put(widths[static_cast<std::size_t>(field)]);
    w.put(info.type == FieldType::kText ? kTypeText : kTypeInteger);
    w.put(static_cast<std::int16_t>(info.name.size() + 1));
    w.put(info.name);
    w.put(std::uint8_t{0});
  }
  for (int row = 0; row < rows.size(); ++row) {
    for (StationField field : fields) {
      bool present = rows.has(row, field);
      w.put(std::uint8_t{present});
      if (InfoOf(field).type == FieldType::kInteger) {
        w.put(rows.integer(row, field));
      } else if (present) {
        std::string_view text;
        if (!IsAddress(field)) {
          text = rows.text(row, field);
        } else if (std::optional<std::string_view> address = addresses.read(row, field)) {
          text = *address;
        } else {
          // Written without it, the address would be lost for good; the read logged why.
          throw FileError(rows.file()->path(), EIO, "read",
                          "It changed since it was loaded, or cannot be read.");
        }
        w.put(static_cast<std::int32_t>(text.size()));
        w.put(text);
      }
    }
  }
  return out;
}

void SaveStationFile(const StationTable& table, const std::string& path) {
  if (!table.isOpen()) return;
  WriteFileAtomically(path, BuildStationFile(table.rows()));
}

}  // namespace mv
