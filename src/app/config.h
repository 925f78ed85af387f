#pragma once

#include <cstdint>
#include <string>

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

  ScrambleKeys scrambleKeys() const {
    return {scrambleStartKey, scrambleMultiplier, scrambleAddend};
  }
};

// Reads the configuration file with the profile reader of the language files (section and key
// names in any case). A missing or unreadable file (a FIFO or one over 1 MB included), a missing
// key, an empty host or a value that does not parse keeps the default; so does an unknown
// CatalogueSource.
Config LoadConfig(const std::string& path);

// Keeps the volume bar's position in the configuration file, every other line as it was.
// Throws FileError when the file cannot be read (a missing one is created) or written.
void StoreVolume(const std::string& path, int volume);

// Keeps the song notification option in the configuration file the same way.
void StoreSongNotifications(const std::string& path, bool on);

}  // namespace mv
