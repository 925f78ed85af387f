/*
 * Turns the settings file into a Config and back. Reading starts from a default Config and goes
 * key by key, so a key the file lacks leaves its default. Writing runs from the kKeys table, which
 * supplies the whole default file as well as the text of a single changed key. The Store functions
 * reread the file, replace their own lines and write it back atomically. A new setting needs an
 * entry in the table and a line in LoadConfig.
 */
#include "app/config.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "base/file_io.h"
#include "base/text_trim.h"
#include "lang/profile.h"
#include "lang/text_util.h"

namespace mv {
namespace {

// Used for reading and for replacing single keys; ConfigFileText spells the same header out in its
// own text, so the two must change together.
constexpr std::string_view kSection = "Melodivanta";

// Takes a number over only when the whole text is one and it lies from low to high; otherwise out
// keeps what it held, which is how defaults survive. With 0 to 100, "55" is taken, while "55%",
// "101" and an empty text are not.
template <typename T>
void ParseNumber(const std::optional<std::string>& text, T& out, T low, T high) {
  if (!text) return;
  T value{};
  auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (ec == std::errc() && end == text->data() + text->size() && value >= low && value <= high) {
    out = value;
  }
}

template <typename T>
void ParseNumber(const std::optional<std::string>& text, T& out) {
  // The limits of T add no check of their own: from_chars already reports a number too big for the
  // type, such as 65536 for a scramble key.
  ParseNumber(text, out, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
}

// A yes/no key: 1 or 0; anything else keeps the default.
void ParseSwitch(const std::optional<std::string>& text, bool& out) {
  // Starting from the present value makes a missing key or a "2" come out as it went in.
  int value = out ? 1 : 0;
  ParseNumber(text, value, 0, 1);
  out = value == 1;
}

std::string SwitchText(bool on) {
  return on ? "1" : "0";
}

// A value as the profile reader gives it back: it drops blanks and one pair of quotes around a
// value, so such a value is written inside quotes; a line break would end it, so none is kept.
std::string ValueText(std::string value) {
  std::erase_if(value, [](char c) { return c == '\r' || c == '\n'; });
  auto loose = [](char c) { return c == ' ' || c == '\t' || c == '"' || c == '\''; };
  // The test for empty comes first because front and back need a character. A value ending in a
  // quote, such as say "hi", becomes "say "hi"", so the pair the reader strips is the added one.
  if (!value.empty() && (loose(value.front()) || loose(value.back()))) return '"' + value + '"';
  return value;
}

std::string JoinServers(const std::vector<std::string>& servers) {
  std::string list;
  for (const auto& server : servers) list += (list.empty() ? "" : ",") + server;
  return list;
}

// Every key the file holds, in the order a first start writes them, with its comment and its
// value in a configuration.
struct Key {
  std::string_view name;
  std::string_view comment;
  std::string (*value)(const Config&);
};

// The names must match those LoadConfig asks for, and each comment must stay free of line breaks
// because ConfigFileText puts a single semicolon before it. Free text goes through ValueText,
// while numbers and switches need no quoting.
const Key kKeys[] = {
    {"CatalogueSource",
     "Where \"Güncelle\" takes the stations from: directory (the open radio directory) or "
     "service (the station file on ServiceHost)",
     [](const Config& c) {
       return std::string(c.catalogueSource == CatalogueSource::kService ? "service" : "directory");
     }},
    {"DirectoryCountry", "The directory's stations of this country code; empty for every country",
     [](const Config& c) { return ValueText(c.directory.country); }},
    {"DirectoryHost", "The name whose addresses are the directory's mirrored servers",
     [](const Config& c) { return ValueText(c.directory.host); }},
    {"DirectoryServers",
     "Directory servers tried in this order instead of looking them up, comma-separated",
     [](const Config& c) { return ValueText(JoinServers(c.directory.servers)); }},
    {"ServiceHost", "The service's web server, host or host:port",
     [](const Config& c) { return ValueText(c.serviceHost); }},
    {"ShareHost", "The web site that the share links go to",
     [](const Config& c) { return ValueText(c.shareHost); }},
    {"ScrambleStartKey", "The station files' address scrambler: its start key (0 to 65535)",
     [](const Config& c) { return std::to_string(c.scrambleStartKey); }},
    {"ScrambleMultiplier", "The address scrambler's multiplier (0 to 65535)",
     [](const Config& c) { return std::to_string(c.scrambleMultiplier); }},
    {"ScrambleAddend", "The address scrambler's addend (0 to 65535)",
     [](const Config& c) { return std::to_string(c.scrambleAddend); }},
    {"AudioDevice", "Sound output: -1 the default device, 0 no sound",
     [](const Config& c) { return std::to_string(c.audioDevice); }},
    {"Volume", "The volume, 0 to 100, kept by the player as you move it",
     [](const Config& c) { return std::to_string(c.volume); }},
    {"SongNotifications", "A desktop notification when the song changes: 1 yes, 0 no",
     [](const Config& c) { return SwitchText(c.songNotifications); }},
    {"WebSearchAddress", "The song history's web search, %s standing for the title (http or https)",
     [](const Config& c) { return ValueText(c.webSearchAddress); }},
    {"TimeShiftMinutes", "Minutes of a paused station kept to play on, 1 to 1440",
     [](const Config& c) { return std::to_string(c.timeShiftMinutes); }},
    {"Levelling", "Even loudness between stations: 1 on, 0 off",
     [](const Config& c) { return SwitchText(c.levelling); }},
    {"KeepAwake", "Keep the computer from sleeping while a station plays: 1 yes, 0 no",
     [](const Config& c) { return SwitchText(c.keepAwake); }},
    {"Alarm", "Wake up to a station: 1 on, 0 off",
     [](const Config& c) { return SwitchText(c.alarm.on); }},
    {"AlarmTime", "The alarm's time, HH:MM on the 24-hour clock",
     [](const Config& c) { return AlarmTimeText(c.alarm); }},
    {"AlarmDays", "The alarm's days: every, weekdays, or a list such as mon,wed,sat",
     [](const Config& c) { return AlarmDaysText(c.alarm.days); }},
    {"AlarmStationCode",
     "The favourite the alarm plays, by its code; with AlarmStationName empty too, the last "
     "station played",
     [](const Config& c) { return ValueText(c.alarm.stationCode); }},
    {"AlarmStationName", "The alarm's favourite by its name, when it has no code",
     [](const Config& c) { return ValueText(c.alarm.stationName); }},
    {"ListenBrainzServer",
     "Where played songs are sent once a ListenBrainz token is given (kept in "
     "listenbrainz.token, readable by you alone)",
     [](const Config& c) { return ValueText(c.listenBrainzServer); }},
};

// The names come from the Store functions, so an unknown one is a programming mistake; StoreKeys
// writes after its last lookup, so the throw leaves the file untouched.
const Key& KeyNamed(std::string_view name) {
  for (const Key& key : kKeys) {
    if (key.name == name) return key;
  }
  throw std::logic_error("no configuration key " + std::string(name));
}

// Sets the named keys of the file to their values in `config`, atomically, keeping every other
// byte; a missing file starts from the whole default file.
void StoreKeys(const std::string& path, const Config& config,
               std::initializer_list<std::string_view> names) {
  // A file that exists but cannot be read throws here, which keeps it from being replaced by
  // defaults.
  std::string bytes = FileExists(path) ? ReadWholeFile(path) : ConfigFileText(Config{});
  for (std::string_view name : names) {
    bytes = WithProfileValue(bytes, kSection, name, KeyNamed(name).value(config));
  }
  WriteFileAtomically(path, bytes);
}

// Stores the keys that stand for one field of the configuration.
template <typename T>
void StoreField(const std::string& path, T Config::*field, const T& value,
                std::initializer_list<std::string_view> names) {
  // The other fields stay at their defaults and do not reach an existing file, because StoreKeys
  // takes just the named keys from this Config.
  Config config;
  config.*field = value;
  StoreKeys(path, config, names);
}

}  // namespace

Config LoadConfig(const std::string& path) {
  Config config;
  std::string bytes;
  try {
    bytes = ReadWholeFile(path);
  } catch (const FileError&) {
    return config;
  }
  ProfileSection section(ProfileBytesToText(bytes), kSection);
  // ServiceHost is read before CatalogueSource so that an explicit source wins. A file with a host
  // alone selects the service; the generated default file names a host and
  // CatalogueSource=directory, and so stays with the directory.
  if (auto host = section.Value("ServiceHost"); host && !host->empty()) {
    config.serviceHost = *host;
    config.catalogueSource = CatalogueSource::kService;
  }
  if (auto source = section.Value("CatalogueSource")) {
    if (EqualsIgnoringAsciiCase(*source, "directory")) {
      config.catalogueSource = CatalogueSource::kDirectory;
    } else if (EqualsIgnoringAsciiCase(*source, "service")) {
      config.catalogueSource = CatalogueSource::kService;
    }
  }
  // An empty value is taken here, unlike for the hosts, since it means every country; "tr" becomes
  // "TR".
  if (auto country = section.Value("DirectoryCountry")) {
    config.directory.country = AsciiToUpper(Trim(*country));
  }
  if (auto host = section.Value("DirectoryHost"); host && !host->empty()) {
    config.directory.host = *host;
  }
  if (auto servers = section.Value("DirectoryServers")) {
    config.directory.servers = SplitServerList(*servers);
  }
  if (auto host = section.Value("ShareHost"); host && !host->empty()) config.shareHost = *host;
  ParseNumber(section.Value("ScrambleStartKey"), config.scrambleStartKey);
  ParseNumber(section.Value("ScrambleMultiplier"), config.scrambleMultiplier);
  ParseNumber(section.Value("ScrambleAddend"), config.scrambleAddend);
  ParseNumber(section.Value("AudioDevice"), config.audioDevice);
  // This starts at 0 instead of the field's default, so a missing or unusable value means no
  // notifications whatever Config says.
  int notifications = 0;
  ParseNumber(section.Value("SongNotifications"), notifications, 0, 1);
  config.songNotifications = notifications == 1;
  ParseNumber(section.Value("Volume"), config.volume, 0, 100);
  if (auto search = section.Value("WebSearchAddress"); search && !search->empty()) {
    config.webSearchAddress = *search;
  }
  ParseNumber(section.Value("TimeShiftMinutes"), config.timeShiftMinutes, 1, 24 * 60);
  ParseSwitch(section.Value("Levelling"), config.levelling);
  ParseSwitch(section.Value("KeepAwake"), config.keepAwake);
  ParseSwitch(section.Value("Alarm"), config.alarm.on);
  if (auto time = section.Value("AlarmTime")) ParseAlarmTime(*time, config.alarm);
  if (auto days = section.Value("AlarmDays")) {
    config.alarm.days = ParseAlarmDays(*days).value_or(config.alarm.days);
  }
  // An empty code or name is taken as it is, because both empty stands for the last station
  // played.
  if (auto code = section.Value("AlarmStationCode")) config.alarm.stationCode = *code;
  if (auto name = section.Value("AlarmStationName")) config.alarm.stationName = *name;
  if (auto server = section.Value("ListenBrainzServer"); server && !server->empty()) {
    config.listenBrainzServer = *server;
  }
  return config;
}

// The section header has to come before the keys that belong to it. Each entry then adds its
// comment line and its key line, which for the default volume is Volume=100.
std::string ConfigFileText(const Config& config) {
  std::string text =
      "; Melodivanta Player's settings: each line under a comment is one setting; changes count "
      "from the next start.\n[Melodivanta]\n";
  for (const Key& key : kKeys) {
    text += "; ";
    text += key.comment;
    text += '\n';
    text += key.name;
    text += '=';
    text += key.value(config);
    text += '\n';
  }
  return text;
}

void CreateConfigFileIfMissing(const std::string& path) {
  if (FileExists(path)) return;
  WriteFileAtomically(path, ConfigFileText(Config{}));
}

// The number is stored as given, but LoadConfig takes back 0 to 100 alone, so a caller that leaves
// this range gets the default of 100 at the next start.
void StoreVolume(const std::string& path, int volume) {
  StoreField(path, &Config::volume, volume, {"Volume"});
}

void StoreSongNotifications(const std::string& path, bool on) {
  StoreField(path, &Config::songNotifications, on, {"SongNotifications"});
}

void StoreLevelling(const std::string& path, bool on) {
  StoreField(path, &Config::levelling, on, {"Levelling"});
}

void StoreKeepAwake(const std::string& path, bool on) {
  StoreField(path, &Config::keepAwake, on, {"KeepAwake"});
}

// One alarm field is spread over five keys; they are replaced in memory and written in a single
// atomic step, so a reader does not meet a new time beside old days.
void StoreAlarm(const std::string& path, const AlarmSetting& alarm) {
  StoreField(path, &Config::alarm, alarm,
             {"Alarm", "AlarmTime", "AlarmDays", "AlarmStationCode", "AlarmStationName"});
}

// StoreField reaches direct members of Config, and the country lies inside directory, so the
// Config is filled by hand here.
void StoreDirectoryCountry(const std::string& path, const std::string& country) {
  Config config;
  config.directory.country = country;
  StoreKeys(path, config, {"DirectoryCountry"});
}

}  // namespace mv
