/*
 * Reads the program's settings from one section of a profile file and writes single values back.
 * Loading starts from the defaults in Config and replaces only what the file validly sets, so a
 * file that can't be read yields plain defaults. Storing rereads the file each time and changes
 * one key in its raw bytes.
 */
#include "app/config.h"

#include <charconv>
#include <limits>
#include <string_view>

#include "base/file_io.h"
#include "base/text_trim.h"
#include "lang/profile.h"
#include "lang/text_util.h"

namespace mv {
namespace {

constexpr std::string_view kSection = "Melodivanta";

// Leaves `out` as it was when the text is missing, out of range or not a number to its last
// character: for a volume, "50" is taken, but "50%", " 50" and "150" are not.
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
  ParseNumber(text, out, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
}

// Replaces one line of the configuration file, atomically, keeping every other line.
void StoreValue(const std::string& path, std::string_view key, const std::string& value) {
  std::string bytes;
  // A missing file starts out empty. If an existing one can't be read, the FileError leaves here
  // before the write, so the other settings aren't replaced by this single line.
  if (FileExists(path)) bytes = ReadWholeFile(path);
  WriteFileAtomically(path, WithProfileValue(bytes, kSection, key, value));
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
  // Naming a service host also selects the service as source. CatalogueSource is read afterwards
  // so that an explicit choice wins; an unknown word there changes nothing.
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
  // Unlike the hosts, an empty country is accepted and replaces the default.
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
  // Starts at 0, so a missing or invalid value turns notifications off, whatever Config's default
  // is.
  int notifications = 0;
  ParseNumber(section.Value("SongNotifications"), notifications, 0, 1);
  config.songNotifications = notifications == 1;
  ParseNumber(section.Value("Volume"), config.volume, 0, 100);
  if (auto search = section.Value("WebSearchAddress"); search && !search->empty()) {
    config.webSearchAddress = *search;
  }
  // From one minute to a day, 1440 minutes.
  ParseNumber(section.Value("TimeShiftMinutes"), config.timeShiftMinutes, 1, 24 * 60);
  return config;
}

void StoreVolume(const std::string& path, int volume) {
  StoreValue(path, "Volume", std::to_string(volume));
}

void StoreSongNotifications(const std::string& path, bool on) {
  StoreValue(path, "SongNotifications", on ? "1" : "0");
}

}  // namespace mv
