#pragma once

#include <string>
#include <vector>

namespace mv {

// Where the program's files are. The data folder is $MELODIVANTA_HOME when set, else the
// executable's folder when it already holds melodivanta.ini or the settings file (a portable
// copy), else $XDG_DATA_HOME/melodivanta (~/.local/share/melodivanta). A folder is never a data
// folder just because it is writable: a build tree is, and goes with the next clean build.
struct ProgramPaths {
  std::string executable;  // full path of the running program
  std::string programDir;  // the executable's folder
  std::string dataDir;     // where settings, catalogue, favourites and melodivanta.ini live
  std::string baseName;    // the executable's name without extension, e.g. "melodivanta"

  std::string SettingsFile() const;    // <data>/<base>.dta
  std::string CatalogueFile() const;   // <data>/<base>.lst
  std::string FavouritesFile() const;  // <data>/<base>.fvr
  std::string HistoryFile() const;     // <data>/<base>.hst, the song history
  std::string LevelFile() const;       // <data>/<base>.lvl, the stations' levelling gains
  std::string ConfigFile() const;      // <data>/melodivanta.ini
  std::string StartLockFile() const;   // <data>/<base>.lock, locked while a start looks around
  // language/ beside the executable; for a program in <prefix>/bin also
  // <prefix>/share/melodivanta/language; then language/ in the data folder when that differs.
  std::vector<std::string> LanguageDirs() const;
  // For a program in <prefix>/bin, the starter catalogue installed with it,
  // <prefix>/share/melodivanta/melodivanta.lst; empty for a program elsewhere.
  std::string StarterCatalogueFile() const;

 private:
  // <prefix>/share/melodivanta for a program in <prefix>/bin, else empty.
  std::string InstalledShareDir() const;
};

// The environment the resolution reads; injectable for tests.
struct PathEnvironment {
  std::string melodivantaHome;  // $MELODIVANTA_HOME, empty when unset
  std::string xdgDataHome;      // $XDG_DATA_HOME, empty when unset
  std::string home;             // $HOME
  static PathEnvironment FromProcess();
};

// Resolves the paths for an executable. `portable` tells whether its folder is a portable copy.
ProgramPaths ResolveProgramPaths(const std::string& executable, bool portable,
                                 const PathEnvironment& env);

// Whether the executable's folder is a portable copy: it holds melodivanta.ini or the settings
// file named after the executable.
bool IsPortableCopy(const std::string& executable);

// Resolves the paths of the running process (/proc/self/exe) and creates the data folder.
ProgramPaths CurrentProgramPaths();

// Removes what saves and downloads of a killed program left in the data folder: the temporary
// files beside the settings, catalogue, favourites, history and configuration files that no
// running program holds.
void RemoveStaleTemporaryFiles(const ProgramPaths& paths);

}  // namespace mv
