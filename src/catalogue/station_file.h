#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "catalogue/station_rows.h"
#include "catalogue/station_table.h"

namespace mv {

// A station file whose field descriptor names more than 255 bytes; the message is
// "The data is incorrect". Every other damage just ends the load early.
class StationDataError : public std::runtime_error {
 public:
  StationDataError() : std::runtime_error("The data is incorrect") {}
};

// The most bytes a station file is read: a catalogue of 100,000 stations takes about 23 MB with
// the directory's columns, so a million (the whole directory many times over) fit.
inline constexpr std::size_t kStationFileLimit = std::size_t{320} << 20;

// Parses station file bytes into rows of the given shape. Fields are matched to descriptors by
// name without regard to letter case; a short or damaged file gives the complete records before
// the damage. A record without any value becomes a row only when a record with a value follows
// it, so that zero bytes after the records add nothing. Throws StationDataError. Now and then
// `released` hears the offset before which no byte is read again.
StationRows ParseStationFile(std::string_view bytes, const StationShape& shape,
                             const std::function<void(std::size_t offset)>& released = {});

// Replaces the table's rows with the parsed bytes and opens it; the first visible row becomes
// current. On StationDataError the table is left open and empty, and the error is rethrown.
void LoadStationBytes(StationTable& table, std::string_view bytes);

// Maps the file first, so a file that cannot be opened, or is larger than kStationFileLimit,
// throws FileError before the table is touched; then as LoadStationBytes, giving back the file's
// pages as they are parsed: the load holds the table, not the table and the file. The rows keep
// the file open and leave their addresses in it, to be read when asked for.
void LoadStationFile(StationTable& table, const std::string& path);

// Throws StationDataError unless the file is a station file whose records run whole to its end,
// with at least one row: an empty body, a web page or an archive answered in place of the
// catalogue would leave an empty catalogue. Throws FileError when the file cannot be read.
void CheckStationFile(const std::string& path);

// The file form of the rows: header with version 1.91, the descriptors of the format's ten
// fields and of each directory column a row holds (IsFormatField), every row in storage order.
// Readers that know only the ten step over the others by their descriptors. A descriptor
// declares the format's width, or its field's longest value when that is wider; the addresses
// are written with every byte. Throws FileError when the file the rows were loaded from can no
// longer give their addresses.
std::string BuildStationFile(const StationRows& rows);

// Writes an open table's rows (whatever the filter) atomically; a closed table writes nothing
// and creates no file. Throws FileError; the rows are unchanged then.
void SaveStationFile(const StationTable& table, const std::string& path);

}  // namespace mv
