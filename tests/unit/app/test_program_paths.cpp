/*
 * Checks how the program's file locations follow from the executable's path, a portable flag and
 * three environment values, and what the start then does with files in those places. The path
 * tests call ResolveProgramPaths with literal strings and compare the strings that come back. The
 * others build real files in a TempFolder and pass either an executable path or the resolved
 * ProgramPaths to the function under test. The starter catalogue test runs in stages on one
 * folder, so the order of its steps matters.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "../temp_folder.h"
#include "app/program_paths.h"
#include "app/starter_catalogue.h"
#include "base/file_io.h"

namespace mv {
namespace {

TEST(ProgramPaths, DataFolderRule) {
  // Each row takes away what decided the row before it, which shows the order: the first value
  // wins even for a portable copy, then the executable's own folder if portable, then the second
  // value with /melodivanta added, then .local/share/melodivanta under the third.
  struct Case {
    PathEnvironment env;
    bool portable;
    std::string dataDir;
  } cases[] = {
      {{"/srv/mv", "/x/data", "/home/u"}, true, "/srv/mv"},
      {{"", "/x/data", "/home/u"}, true, "/opt/mv/bin"},
      {{"", "/x/data", "/home/u"}, false, "/x/data/melodivanta"},
      {{"", "", "/home/u"}, false, "/home/u/.local/share/melodivanta"},
  };
  for (const Case& c : cases) {
    ProgramPaths paths = ResolveProgramPaths("/opt/mv/bin/melodivanta", c.portable, c.env);
    EXPECT_EQ(paths.dataDir, c.dataDir);
  }
}

TEST(ProgramPaths, OnlyAFolderHoldingTheSettingsIsAPortableCopy) {
  // A writable folder, such as the build tree, once became the data folder, so the user's
  // catalogue, favourites and settings went with the next clean build.
  struct Case {
    std::vector<const char*> files;
    bool portable;
  } cases[] = {
      {{}, false},
      {{"melodivanta.lst", "melodivanta.fvr", "language/English.lng"}, false},
      {{"melodivanta.ini"}, true},
      {{"melodivanta.dta"}, true},
      {{"other.dta"}, false},
  };
  // Only the path of an executable is passed, and no such file is written. What decides is a .ini
  // or .dta beside it with the executable's own name, so other.dta doesn't count.
  for (const Case& c : cases) {
    testing::TempFolder folder;
    for (const char* file : c.files) folder.Write(file, "x");
    EXPECT_EQ(IsPortableCopy(folder.path() + "/melodivanta"), c.portable)
        << (c.files.empty() ? "" : c.files.front());
  }
}

TEST(ProgramPaths, FilesAreNamedAfterTheExecutable) {
  ProgramPaths paths = ResolveProgramPaths("/opt/mv/bin/melodivanta", false, {"/d", "", "/h"});
  EXPECT_EQ(paths.SettingsFile(), "/d/melodivanta.dta");
  EXPECT_EQ(paths.CatalogueFile(), "/d/melodivanta.lst");
  EXPECT_EQ(paths.FavouritesFile(), "/d/melodivanta.fvr");
  EXPECT_EQ(paths.HistoryFile(), "/d/melodivanta.hst");
  EXPECT_EQ(paths.ConfigFile(), "/d/melodivanta.ini");
  EXPECT_EQ(paths.StartLockFile(), "/d/melodivanta.lock");
  EXPECT_EQ(paths.LanguageDirs(),
            (std::vector<std::string>{"/opt/mv/bin/language", "/opt/mv/share/melodivanta/language",
                                      "/d/language"}));

  // The data folder is the executable's own here, so its language folder would come up twice, as
  // /opt/mv/bin/language. The list holds it once.
  ProgramPaths beside = ResolveProgramPaths("/opt/mv/bin/melodivanta", true, {"", "", "/h"});
  EXPECT_EQ(beside.LanguageDirs(),
            (std::vector<std::string>{"/opt/mv/bin/language", "/opt/mv/share/melodivanta/language"}));
}

TEST(ProgramPaths, InstalledProgramFindsTheSharedLanguageFiles) {
  struct Case {
    std::string executable;
    std::vector<std::string> dirs;
  } cases[] = {
      {"/usr/bin/melodivanta",
       {"/usr/bin/language", "/usr/share/melodivanta/language", "/d/language"}},
      {"/usr/local/bin/melodivanta",
       {"/usr/local/bin/language", "/usr/local/share/melodivanta/language", "/d/language"}},
      {"/opt/mv/melodivanta", {"/opt/mv/language", "/d/language"}},
      {"/opt/mv/bin.old/melodivanta", {"/opt/mv/bin.old/language", "/d/language"}},
  };
  // The share folder is added only when the executable's folder is named exactly bin: /usr/bin
  // leads to /usr/share, while /opt/mv and /opt/mv/bin.old get none.
  for (const Case& c : cases) {
    ProgramPaths paths = ResolveProgramPaths(c.executable, false, {"/d", "", "/h"});
    EXPECT_EQ(paths.LanguageDirs(), c.dirs) << c.executable;
  }
}

// Every file the program writes through a temporary one, the song history's too.
TEST(ProgramPaths, TheStartRemovesWhatKilledWritersLeftInTheDataFolder) {
  testing::TempFolder folder;
  ProgramPaths paths = ResolveProgramPaths("/opt/mv/bin/melodivanta", false, {folder.path(), "", ""});
  // The write times are set two minutes back, so the files are old at once and the test needn't
  // wait. Fresh temporary files are not covered here.
  const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(2);
  std::vector<std::string> left;
  for (const std::string& file : {paths.SettingsFile(), paths.CatalogueFile(),
                                  paths.FavouritesFile(), paths.HistoryFile(), paths.ConfigFile()}) {
    // Write takes a name relative to the folder, hence filename(): the history file gives
    // melodivanta.hst.tmp-q1W2e3.
    left.push_back(folder.Write(std::filesystem::path(file).filename().string() + ".tmp-q1W2e3", "x"));
    std::filesystem::last_write_time(left.back(), old);
  }
  RemoveStaleTemporaryFiles(paths);
  for (const std::string& file : left) EXPECT_FALSE(std::filesystem::exists(file)) << file;
}

TEST(StarterCatalogue, AnInstalledProgramsFirstStartGetsIt) {
  testing::TempFolder root;
  const std::string prefix = root.path() + "/usr";
  ProgramPaths installed =
      ResolveProgramPaths(prefix + "/bin/melodivanta", false, {root.path() + "/home", "", ""});
  EXPECT_EQ(installed.StarterCatalogueFile(), prefix + "/share/melodivanta/melodivanta.lst");
  // Without a bin folder there is no share folder to look in, and the answer is an empty path.
  EXPECT_EQ(ResolveProgramPaths("/opt/mv/melodivanta", true, {}).StarterCatalogueFile(), "");

  // Nothing installed: nothing placed.
  std::filesystem::create_directories(installed.dataDir);
  // The data folder exists by now, so the missing starter file is what makes this false.
  EXPECT_FALSE(PlaceStarterCatalogue(installed));
  EXPECT_FALSE(FileExists(installed.CatalogueFile()));

  std::filesystem::create_directories(prefix + "/share/melodivanta");
  WriteFileAtomically(installed.StarterCatalogueFile(), "stations");
  EXPECT_TRUE(PlaceStarterCatalogue(installed));
  EXPECT_EQ(ReadWholeFile(installed.CatalogueFile()), "stations");

  // A catalogue of the user's own, even an empty one asking for a download, stays.
  for (const char* own : {"updated", ""}) {
    // From here the catalogue exists on every pass, so a false result must also leave its bytes as
    // they were.
    WriteFileAtomically(installed.CatalogueFile(), own);
    EXPECT_FALSE(PlaceStarterCatalogue(installed));
    EXPECT_EQ(ReadWholeFile(installed.CatalogueFile()), own);
  }
}

}  // namespace
}  // namespace mv
