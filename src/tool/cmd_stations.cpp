/*
 * Runs the station actions of the tool, reading a station file or its text form into rows and
 * printing or writing the result. RunStations parses the options once and passes the same Args on,
 * so positional word 0 is still the action and the operands start at index 1. RowToJson and
 * RecordFromJson are the two directions of one format, one JSON object per line. Dump and Build
 * drive them. Failures leave as exceptions, UsageError for wrong words and standard exceptions for
 * bad data, while results go to ctx.out and remarks to ctx.err.
 */
#include <climits>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

#include "base/curl_transfer.h"
#include "base/file_io.h"
#include "catalogue/directory_stations.h"
#include "catalogue/station_file.h"
#include "catalogue/station_search.h"
#include "catalogue/station_table.h"
#include "lang/cp1254.h"
#include "tool/codec.h"
#include "tool/tool.h"

namespace mv::tool {
namespace {

using Json = nlohmann::ordered_json;

std::unique_ptr<StationTable> MakeTable(const Args& args) {
  return args.flag("favourites") ? MakeFavouritesTable() : MakeCatalogueTable();
}

// The action's name counts as a word, so one operand means a size of 2. The returned reference
// points into `args` and lives no longer than it.
const std::string& FileArgument(const Args& args) {
  if (args.positional().size() != 2) throw UsageError{"expected FILE"};
  return args.positional()[1];
}

// The format's ten keys always, null when missing; a directory column's key only when the row
// holds it, so what `build` takes comes back as it was.
Json RowToJson(const StationRows& rows, int row, bool plain, const ScrambleKeys& keys) {
  Json object = Json::object();
  for (int f = 0; f < kStationFieldCount; ++f) {
    auto field = static_cast<StationField>(f);
    const FieldInfo& info = InfoOf(field);
    if (!IsFormatField(field) && !rows.has(row, field)) continue;
    // Indexing an object with a new key inserts a null, so each `continue` below leaves a null in
    // the output without assigning one. The ordered JSON type keeps the keys in field order.
    Json& value = object[std::string(info.name)];
    if (!rows.has(row, field)) continue;
    if (info.type == FieldType::kInteger) {
      value = rows.integer(row, field);
    } else if (IsAddress(field)) {
      // An address the file can no longer give stays null; the read logged why.
      std::optional<std::string> stored = rows.address(row, field);
      if (!stored) continue;
      if (!IsScrambled(field)) {
        value = Cp1254ToUtf8(*stored);
      } else {
        // Unscrambling comes before the conversion to UTF-8 because it works on the stored
        // code-page bytes. Build scrambles what it reads, so it needs the plain form: hexadecimal
        // digits would be scrambled as if they were the text.
        value = plain ? Cp1254ToUtf8(UnscrambleText(*stored, keys)) : ToHex(*stored);
      }
    } else {
      value = Cp1254ToUtf8(rows.text(row, field));
    }
  }
  return object;
}

int Dump(Context& ctx, const Args& args) {
  std::unique_ptr<StationTable> table = MakeTable(args);
  LoadStationFile(*table, FileArgument(args));
  ScrambleKeys keys = ScrambleKeysOf(ctx.config);
  // Follows the table's visible order, mapping each position to its row index. Count instead
  // reports the size of the whole row set.
  for (int position = 0; position < table->visibleCount(); ++position) {
    Json row = RowToJson(table->rows(), table->visibleRow(position), args.flag("plain"), keys);
    // An indent of -1 keeps the object on one line, which Build depends on because it parses line
    // by line. The replace handler turns invalid UTF-8 into a replacement character where the
    // default would throw.
    ctx.out << row.dump(-1, ' ', false, Json::error_handler_t::replace) << "\n";
  }
  return 0;
}

int Count(Context& ctx, const Args& args) {
  std::unique_ptr<StationTable> table = MakeTable(args);
  LoadStationFile(*table, FileArgument(args));
  ctx.out << table->rows().size() << "\n";
  return 0;
}

// One JSON line as a record; throws std::invalid_argument naming what is wrong. The keys of
// texts that are stored cut (wider than their field, or holding a zero byte) are added to `cut`.
StationRecord RecordFromJson(const Json& object, const StationShape& shape,
                             const ScrambleKeys& keys, std::vector<std::string>& cut) {
  if (!object.is_object()) throw std::invalid_argument("not a JSON object");
  StationRecord record;
  for (const auto& [key, value] : object.items()) {
    std::optional<StationField> field = FindStationField(key);
    // The key must equal the field's own name exactly, whatever spellings the lookup accepts.
    if (!field || InfoOf(*field).name != key) {
      throw std::invalid_argument("unknown key \"" + key + "\"");
    }
    // A null means the same as an absent key: the field stays unset, which RowToJson writes as
    // null again for a format field.
    if (value.is_null()) continue;
    if (InfoOf(*field).type == FieldType::kInteger) {
      // The range is tested in the type the parser chose, since an unsigned 18446744073709551615
      // read as signed would become -1 and pass. 3000000000 is refused for exceeding 2147483647,
      // -5 takes the signed branch, and 5.0 is no integer at all.
      bool fits = value.is_number_integer() &&
                  (value.is_number_unsigned() ? value.get<std::uint64_t>() <= INT32_MAX
                                              : value.get<std::int64_t>() >= INT32_MIN &&
                                                    value.get<std::int64_t>() <= INT32_MAX);
      if (!fits) throw std::invalid_argument(key + " must be a 32-bit integer or null");
      record.setInteger(*field, static_cast<std::int32_t>(value.get<std::int64_t>()));
      continue;
    }
    if (!value.is_string()) throw std::invalid_argument(key + " must be a string or null");
    // The order mirrors RowToJson backwards: to the code page first, then scrambled, so that the
    // width applies to the bytes really stored.
    std::string text = Utf8ToCp1254(value.get<std::string>());
    if (IsScrambled(*field)) text = ScrambleText(text, keys);
    record.setText(*field, text, shape.width(*field));
    // Reading the field back shows whether it was stored whole; any difference is reported by key
    // and the record is still kept.
    if (record.text(*field) != text) cut.push_back(key);
  }
  return record;
}

int Build(Context& ctx, const Args& args) {
  if (args.positional().size() != 2) throw UsageError{"expected INPUT"};
  std::optional<std::string> output = args.value("o");
  if (!output) throw UsageError{"expected -o FILE"};
  const std::string& inputPath = args.positional()[1];
  // One JSON line per station takes under twice what its record does.
  MappedFile file(inputPath, 2 * kStationFileLimit);
  std::string_view input = file.bytes();

  std::unique_ptr<StationTable> table = MakeTable(args);
  // Rows gather here and reach the table only after the last line has parsed, so a bad line ends
  // the action before the output file is written.
  StationRows rows(table->shape());
  ScrambleKeys keys = ScrambleKeysOf(ctx.config);
  std::size_t lineNumber = 0;
  std::size_t start = 0;
  while (start < input.size()) {
    std::size_t end = input.find('\n', start);
    // The last line may lack its newline. `end` is then the input size and `start` becomes one
    // more, which ends the loop.
    if (end == std::string_view::npos) end = input.size();
    std::string_view line(input.data() + start, end - start);
    start = end + 1;
    ++lineNumber;
    // Blank lines are skipped after being counted, so the reported numbers match those of the
    // input file.
    if (line.find_first_not_of(" \t\r") == std::string_view::npos) continue;
    const std::string where = inputPath + ":" + std::to_string(lineNumber) + ": ";
    std::vector<std::string> cut;
    try {
      rows.append(RecordFromJson(Json::parse(line), table->shape(), keys, cut));
    } catch (const std::exception& e) {
      // Parse errors and refused values alike gain the file and line here, in the form path:12:
      // message.
      throw std::runtime_error(where + e.what());
    }
    // Stored as the format allows, but never silently: a cut address cannot play.
    for (const std::string& key : cut) ctx.err << where << key << " is stored cut\n";
  }
  table->replaceRows(std::move(rows));
  SaveStationFile(*table, *output);
  return 0;
}

// A dump of the open radio directory (a JSON array as its search answers) as a catalogue file,
// converted as the program's update converts the directory's answer.
int Import(Context& ctx, const Args& args) {
  if (args.positional().size() != 2) throw UsageError{"expected FILE.json"};
  std::optional<std::string> output = args.value("o");
  if (!output) throw UsageError{"expected -o FILE"};
  const std::string& inputPath = args.positional()[1];
  // As large as the update takes from a server.
  MappedFile file(inputPath, FetchLimits{}.maxBytes);
  const std::string_view input = file.bytes();
  // The lambda lets the result be initialised directly from inside a try block. Only
  // DirectoryDataError gains the file name; other exceptions pass through unchanged.
  DirectoryConversion converted = [&] {
    try {
      return ConvertDirectoryStations(input, CatalogueShape(), ScrambleKeysOf(ctx.config),
                                      args.value("country").value_or(""));
    } catch (const DirectoryDataError& e) {
      throw std::runtime_error(inputPath + ": " + e.what());
    }
  }();
  // Checked before writing, so an input that yields no station leaves an existing output file as
  // it was.
  if (converted.rows.size() == 0) throw std::runtime_error(inputPath + ": no station to keep");
  WriteFileAtomically(*output, BuildStationFile(converted.rows));
  ctx.err << converted.rows.size() << " stations; left out " << converted.withoutAddress
          << " without an address, " << converted.notStreamAddress
          << " whose address is no stream address, " << converted.unstorableAddress
          << " whose address the catalogue cannot keep whole, " << converted.duplicates
          << " listed twice\n";
  return 0;
}

// Searches a catalogue file only: --favourites is accepted by the shared option list but not
// consulted here. The results are row indexes, used directly on the rows.
int Search(Context& ctx, const Args& args) {
  if (args.positional().size() != 3) throw UsageError{"expected FILE TEXT"};
  std::unique_ptr<StationTable> table = MakeCatalogueTable();
  LoadStationFile(*table, args.positional()[1]);
  for (int row : FindStations(*table, args.positional()[2])) {
    ctx.out << Cp1254ToUtf8(table->rows().text(row, StationField::kRadyoAdi)) << "\n";
  }
  return 0;
}

}  // namespace

// The option error is checked first, and front() below relies on the test for an empty word list.
int RunStations(Context& ctx) {
  Args args(ctx.words, {"country"}, {"favourites", "plain"});
  if (!args.error().empty()) throw UsageError{args.error()};
  if (args.positional().empty()) {
    throw UsageError{"expected dump, count, build, import or search"};
  }
  const std::string& action = args.positional().front();
  if (action == "dump") return Dump(ctx, args);
  if (action == "count") return Count(ctx, args);
  if (action == "build") return Build(ctx, args);
  if (action == "import") return Import(ctx, args);
  if (action == "search") return Search(ctx, args);
  throw UsageError{"unknown action \"" + action + "\""};
}

}  // namespace mv::tool
