#include <gtest/gtest.h>

#include "app/program_paths.h"

namespace mv {
namespace {

TEST(ProgramPaths, DataFolderRule) {
  struct Case {
    PathEnvironment env;
    bool writable;
    std::string dataDir;
  } cases[] = {
      {{"/srv/mv", "/x/data", "/home/u"}, true, "/srv/mv"},
      {{"", "/x/data", "/home/u"}, true, "/opt/mv/bin"},
      {{"", "/x/data", "/home/u"}, false, "/x/data/melodivanta"},
      {{"", "", "/home/u"}, false, "/home/u/.local/share/melodivanta"},
  };
  for (const Case& c : cases) {
    ProgramPaths paths = ResolveProgramPaths("/opt/mv/bin/melodivanta", c.writable, c.env);
    EXPECT_EQ(paths.dataDir, c.dataDir);
  }
}

TEST(ProgramPaths, FilesAreNamedAfterTheExecutable) {
  ProgramPaths paths = ResolveProgramPaths("/opt/mv/bin/melodivanta", false, {"/d", "", "/h"});
  EXPECT_EQ(paths.SettingsFile(), "/d/melodivanta.dta");
  EXPECT_EQ(paths.CatalogueFile(), "/d/melodivanta.lst");
  EXPECT_EQ(paths.FavouritesFile(), "/d/melodivanta.fvr");
  EXPECT_EQ(paths.ConfigFile(), "/d/melodivanta.ini");
  EXPECT_EQ(paths.LanguageDirs(),
            (std::vector<std::string>{"/opt/mv/bin/language", "/opt/mv/share/melodivanta/language",
                                      "/d/language"}));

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
  for (const Case& c : cases) {
    ProgramPaths paths = ResolveProgramPaths(c.executable, false, {"/d", "", "/h"});
    EXPECT_EQ(paths.LanguageDirs(), c.dirs) << c.executable;
  }
}

}  // namespace
}  // namespace mv
