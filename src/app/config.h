#pragma once

#include <cstdint>
#include <string>

#include "app/alarm.h"
#include "catalogue/directory_servers.h"
#include "catalogue/scrambler.h"

namespace mv {

// Where "Güncelle" takes the catalogue from: the open radio directory, or the service's
// station file.
enum class CatalogueSource { kDirectory, kService };

// Settings that are not part of the fixed settings record, read from melodivanta.ini
// (section [Melodivanta]) in the data folder. Every key has a built-in default.
struct Config {
  std::string serviceHost = "127.0.0.1:8642";
  std::string shareHost = "www.facebook.com";
  std::uint16_t scrambleStartKey = 23041;
  std::uint16_t scrambleMultiplier = 52845;
  std::uint16_t scrambleAddend = 22719;
  int audioDevice = -1;  // -1 the default output, 0 no sound
  int volume = 100;      // the volume bar's last position, 0 to 100
  // SongNotifications: a desktop notification when the song changes (1), or none (0).
  bool songNotifications = false;
  // The service when the file names a ServiceHost and no CatalogueSource, else the directory.
  CatalogueSource catalogueSource = CatalogueSource::kDirectory;
  // DirectoryCountry (empty: every country), DirectoryHost, DirectoryServers (a comma list).
  DirectorySettings directory;
  // The song history's "search the web": %s becomes the title (WebSearchAddress in integrations).
  std::string webSearchAddress = "https://duckduckgo.com/?q=%s";
  int timeShiftMinutes = 30;  // the length of the paused-radio store
  // Levelling: even loudness between stations (1), or the stations as they come (0).
  bool levelling = false;
  // KeepAwake: the machine does not sleep while a station is heard (1), or it may (0).
  bool keepAwake = true;
  // Alarm, AlarmTime, AlarmDays, AlarmStationCode, AlarmStationName.
  AlarmSetting alarm;
  // ListenBrainzServer: where listens go once the user has given a token (the token itself is
  // kept apart, in a file only the user can read: app/token_file.h).
  std::string listenBrainzServer = "https://api.listenbrainz.org";

  ScrambleKeys scrambleKeys() const {
    return {scrambleStartKey, scrambleMultiplier, scrambleAddend};
  }
};

// Reads the configuration file with the profile reader of the language files (section and key
// names in any case). A missing or unreadable file (a FIFO or one over 1 MB included), a missing
// key, an empty host or a value that does not parse keeps the default; so does an unknown
// CatalogueSource.
Config LoadConfig(const std::string& path);

// The whole configuration file for `config`: a line that says what the file is, the section,
// and every key, each under a one-line comment saying what it does and which values it takes.
// LoadConfig reads it back as `config`.
std::string ConfigFileText(const Config& config);

// At a first start: writes ConfigFileText of the defaults when no file is at `path`, so that
// there is a file to edit; an existing one (or anything else at `path`) stays as it is. Throws
// FileError when it cannot be written.
void CreateConfigFileIfMissing(const std::string& path);

// Each Store keeps one setting in the configuration file: its own line (or lines) change and
// every other byte stays; a key the file lacks is added to the section. A missing file is
// created whole, as CreateConfigFileIfMissing writes it, with the new value. Throws FileError
// when the file cannot be read or written.
void StoreVolume(const std::string& path, int volume);
void StoreSongNotifications(const std::string& path, bool on);
void StoreLevelling(const std::string& path, bool on);
void StoreKeepAwake(const std::string& path, bool on);
void StoreAlarm(const std::string& path, const AlarmSetting& alarm);
// The directory's country code for the next update; empty for every country.
void StoreDirectoryCountry(const std::string& path, const std::string& country);

}  // namespace mv
