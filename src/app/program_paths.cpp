/*
 * Works out where the program's files lie from the executable's path and three environment
 * variables. CurrentProgramPaths leads the way: it finds the running executable, lets
 * IsPortableCopy look into its folder, hands both results to ResolveProgramPaths and creates the
 * data folder. The file names are then joined from the stored strings at each call without looking
 * at the disk, so a name handed out need not exist.
 */
#include "app/program_paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "base/file_io.h"

namespace mv {
namespace fs = std::filesystem;

namespace {

// A variable set to nothing reads like an unset one, so ResolveProgramPaths passes on to its next
// choice for both.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

std::string ProgramPaths::SettingsFile() const { return dataDir + "/" + baseName + ".dta"; }
std::string ProgramPaths::CatalogueFile() const { return dataDir + "/" + baseName + ".lst"; }
std::string ProgramPaths::FavouritesFile() const { return dataDir + "/" + baseName + ".fvr"; }
std::string ProgramPaths::HistoryFile() const { return dataDir + "/" + baseName + ".hst"; }
std::string ProgramPaths::LevelFile() const { return dataDir + "/" + baseName + ".lvl"; }
std::string ProgramPaths::ConfigFile() const { return dataDir + "/melodivanta.ini"; }
std::string ProgramPaths::StartLockFile() const { return dataDir + "/" + baseName + ".lock"; }

std::string ProgramPaths::InstalledShareDir() const {
  // An installed program lies in <prefix>/bin and its files in <prefix>/share.
  fs::path program = fs::path(programDir).lexically_normal();
  // Compares the folder's name alone: /usr/bin gives /usr/share/melodivanta, while /opt/radio
  // gives an empty string.
  if (program.has_relative_path() && program.filename() == "bin") {
    return (program.parent_path() / "share/melodivanta").string();
  }
  return {};
}

std::string ProgramPaths::StarterCatalogueFile() const {
  std::string share = InstalledShareDir();
  // The empty string is passed on as it is; with the file name added it would point into the root
  // folder.
  return share.empty() ? share : share + "/melodivanta.lst";
}

std::vector<std::string> ProgramPaths::LanguageDirs() const {
  std::vector<std::string> dirs{programDir + "/language"};
  if (std::string share = InstalledShareDir(); !share.empty()) {
    dirs.push_back(share + "/language");
  }
  // In a portable copy both folders are the same and language/ must not be listed twice. The
  // comparison is of text, so a link to the same folder counts as another one.
  if (fs::path(dataDir).lexically_normal() != fs::path(programDir).lexically_normal()) {
    dirs.push_back(dataDir + "/language");
  }
  return dirs;
}

PathEnvironment PathEnvironment::FromProcess() {
  return {Env("MELODIVANTA_HOME"), Env("XDG_DATA_HOME"), Env("HOME")};
}

// $MELODIVANTA_HOME wins even over a portable copy. For /opt/mv/radio the base name is "radio" and
// the settings file radio.dta, so a renamed executable has its own set of files.
ProgramPaths ResolveProgramPaths(const std::string& executable, bool portable,
                                 const PathEnvironment& env) {
  fs::path exe(executable);
  ProgramPaths paths;
  paths.executable = executable;
  paths.programDir = exe.parent_path().string();
  paths.baseName = exe.stem().string();
  if (!env.melodivantaHome.empty()) {
    paths.dataDir = env.melodivantaHome;
  } else if (portable) {
    paths.dataDir = paths.programDir;
  } else if (!env.xdgDataHome.empty()) {
    paths.dataDir = env.xdgDataHome + "/melodivanta";
  } else {
    paths.dataDir = env.home + "/.local/share/melodivanta";
  }
  return paths;
}

void RemoveStaleTemporaryFiles(const ProgramPaths& paths) {
  for (const std::string& file :
       {paths.SettingsFile(), paths.CatalogueFile(), paths.FavouritesFile(), paths.HistoryFile(),
        paths.ConfigFile(), paths.LevelFile()}) {
    // With two arguments this is the overload for a single file, not this function again.
    RemoveStaleTemporaryFiles(file, std::chrono::minutes(1));
  }
}

bool IsPortableCopy(const std::string& executable) {
  // Only the folder matters here; the environment is not looked at.
  ProgramPaths beside = ResolveProgramPaths(executable, true, {});
  std::error_code ec;
  // With an error code, exists answers false instead of throwing, so a folder that cannot be
  // examined counts as not portable.
  return fs::exists(beside.ConfigFile(), ec) || fs::exists(beside.SettingsFile(), ec);
}

ProgramPaths CurrentProgramPaths() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) exe = fs::current_path() / "melodivanta";
  ProgramPaths paths = ResolveProgramPaths(exe.string(), IsPortableCopy(exe.string()),
                                           PathEnvironment::FromProcess());
  // An error here is not reported: the paths are returned whether or not the folder could be made.
  fs::create_directories(paths.dataDir, ec);
  return paths;
}

}  // namespace mv
