/*
 * Converts a settings record file to a JSON object and back. Two tables tie JSON keys to record
 * members, and both directions walk them, so a row added there is dumped and accepted alike. For a
 * write, the input is parsed and checked in full before the output file is written.
 */
#include <fstream>
#include <iostream>
#include <limits>
#include <nlohmann/json.hpp>
#include <ostream>
#include <stdexcept>

#include "app/settings_record.h"
#include "tool/tool.h"

namespace mv::tool {
namespace {

using Json = nlohmann::ordered_json;

// The member pointer lets one loop read or write a text field of whichever record it is applied
// to.
struct TextKey {
  const char* name;
  std::string TSettingsRecord::*member;
};

struct IntKey {
  const char* name;
  std::int32_t TSettingsRecord::*member;
};

// The JSON type keeps insertion order, so the order of these rows is the order of the keys in a
// dump.
constexpr TextKey kTextKeys[] = {
    {"StationName", &TSettingsRecord::StationName},
    {"StationCode", &TSettingsRecord::StationCode},
    {"StationWeb", &TSettingsRecord::StationWeb},
    {"StationUrl", &TSettingsRecord::StationUrl},
    {"StationFrequency", &TSettingsRecord::StationFrequency},
    {"StationCity", &TSettingsRecord::StationCity},
    {"StationArea", &TSettingsRecord::StationArea},
    {"LanguageName", &TSettingsRecord::LanguageName},
};

constexpr IntKey kIntKeys[] = {
    {"OpenLastStationIndex", &TSettingsRecord::OpenLastStationIndex},
    {"MessengerIndex", &TSettingsRecord::MessengerIndex},
    {"StayOnTopIndex", &TSettingsRecord::StayOnTopIndex},
    {"TaskbarIndex", &TSettingsRecord::TaskbarIndex},
};

int Dump(Context& ctx, const std::string& path) {
  std::optional<TSettingsRecord> record = ReadSettingsFile(path);
  if (!record) {
    ctx.err << "melodivanta-tool: \"" << path << "\" holds no whole settings record ("
            << kSettingsRecordSize << " bytes)\n";
    return 1;
  }
  Json json = Json::object();
  for (const TextKey& key : kTextKeys) json[key.name] = (*record).*key.member;
  for (const IntKey& key : kIntKeys) json[key.name] = (*record).*key.member;
  // Bytes that are not valid UTF-8 would make dump throw. The replace handler writes U+FFFD for
  // them instead, so such a text does not come back unchanged when the dump is written again.
  ctx.out << json.dump(2, ' ', false, Json::error_handler_t::replace) << "\n";
  return 0;
}

// A mistake in the input file, told with the file's name.
[[noreturn]] void InputError(const std::string& input, const std::string& message) {
  // A runtime_error rather than a UsageError, so main prints the message alone, without the usage
  // line.
  throw std::runtime_error("melodivanta-tool: \"" + input + "\": " + message);
}

Json ReadJsonInput(const std::string& input) {
  try {
    if (input == "-") return Json::parse(std::cin);
    std::ifstream in(input, std::ios::binary);
    // This exception is no parse_error, so it passes the handler below and keeps its own message.
    if (!in) InputError(input, "cannot open the file");
    return Json::parse(in);
  } catch (const Json::parse_error& e) {
    InputError(input, std::string("not JSON: ") + e.what());
  }
}

bool IsInt32(const Json& value) {
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  // The parser stores non-negative integers as unsigned, and they must be compared that way:
  // 18446744073709551615 read as a signed 64-bit value would become -1 and pass. 2147483647 is
  // accepted and 2147483648 refused. A number written as 1.0 is a float and fails both tests.
  if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= std::uint64_t{kMax};
  return value.is_number_integer() && value.get<std::int64_t>() >= kMin &&
         value.get<std::int64_t>() <= kMax;
}

TSettingsRecord RecordFromJson(const std::string& input, const Json& json) {
  if (!json.is_object()) InputError(input, "the input must be one JSON object");
  // A key missing from the input is no error: its member keeps what a new record holds.
  TSettingsRecord record;
  for (const auto& [name, value] : json.items()) {
    bool known = false;
    for (const TextKey& key : kTextKeys) {
      if (name != key.name) continue;
      if (!value.is_string()) InputError(input, "\"" + name + "\" must be a text");
      record.*key.member = value.get<std::string>();
      known = true;
    }
    for (const IntKey& key : kIntKeys) {
      if (name != key.name) continue;
      if (!IsInt32(value)) InputError(input, "\"" + name + "\" must be a 32-bit whole number");
      record.*key.member = value.get<std::int32_t>();
      known = true;
    }
    // A misspelt key stops the write instead of leaving its setting silently unchanged.
    if (!known) InputError(input, "unknown key \"" + name + "\"");
  }
  return record;
}

}  // namespace

int RunSettings(Context& ctx) {
  Args args(ctx.words, {});
  if (!args.error().empty()) throw UsageError{args.error()};
  const auto& words = args.positional();
  if (words.size() == 2 && words[0] == "dump") return Dump(ctx, words[1]);
  if (words.size() == 2 && words[0] == "write") {
    std::optional<std::string> output = args.value("o");
    if (!output) throw UsageError{"write needs -o FILE"};
    WriteSettingsFile(*output, RecordFromJson(words[1], ReadJsonInput(words[1])));
    return 0;
  }
  throw UsageError{"expected \"dump FILE\" or \"write INPUT -o FILE\""};
}

}  // namespace mv::tool
