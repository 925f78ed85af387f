/*
 * Checks that a file is replaced whole or not at all. AtomicFile gathers the bytes in a temporary
 * file through Write, completes it with Finish and puts it in the target's place with Commit;
 * destroyed before that, it removes the temporary file. The tests compare contents, permission
 * bits and the names left in the folder.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <utility>

#include "base/file_io.h"
#include "unit/temp_folder.h"

namespace mv {
namespace {

using testing::TempFolder;

// The directory iterator gives no fixed order, so comparing the result with a list is sound only
// for a single name, as in the tests here.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

TEST(AtomicFileTest, TheOldFileStaysUntilTheNewOneIsCommitted) {
  TempFolder folder;
  std::string path = folder.Write("melodivanta.fvr", "old");
  {
    AtomicFile file(path);
    file.Write("new ");
    file.Write("bytes");
    file.Finish();
    EXPECT_EQ(ReadWholeFile(path), "old");
    EXPECT_EQ(ReadWholeFile(file.temporaryPath()), "new bytes");
    file.Commit();
  }
  EXPECT_EQ(ReadWholeFile(path), "new bytes");
  EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"melodivanta.fvr"});
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_NE(st.st_mode & 0044, 0u) << "an ordinary user file, not the temporary file's 0600";
}

TEST(AtomicFileTest, AnOrdinaryFileTakesTheUsersUmask) {
  TempFolder folder;
  const std::string path = folder.path() + "/melodivanta.ini";
  for (const auto& [mask, mode] : {std::pair{0022u, 0644u}, {0027u, 0640u}, {0077u, 0600u}}) {
    // The umask belongs to the whole process, so it is put back before the checks: a failed
    // ASSERT_EQ leaves the test at once. From the second pass the file already exists, yet 0666
    // without 0027 gives 0640, not the old 0644.
    const mode_t before = ::umask(mask);
    WriteFileAtomically(path, "x");
    ::umask(before);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, mode) << "umask " << std::oct << mask;
  }
}

TEST(AtomicFileTest, AnOwnerOnlyFileIsNeverReadableByOthers) {
  TempFolder folder;
  // Replacing a file that others could read leaves one that they cannot.
  std::string path = folder.Write("secret", "old");
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  AtomicFile file(path, FileAccess::kOwnerOnly);
  file.Write("token");
  file.Finish();
  struct stat st {};
  // The mode is checked before Commit because the temporary file already holds the token.
  ASSERT_EQ(::stat(file.temporaryPath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  file.Commit();
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(ReadWholeFile(path), "token");
}

TEST(AtomicFileTest, AnAbandonedFileLeavesNothingBehind) {
  TempFolder folder;
  std::string path = folder.Write("melodivanta.lst", "old");
  {
    AtomicFile file(path);
    file.Write("half a catalogue");
  }
  EXPECT_EQ(ReadWholeFile(path), "old");
  EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"melodivanta.lst"});
}

TEST(AtomicFileTest, AFolderThatCannotBeWrittenNamesTheFile) {
  try {
    WriteFileAtomically("/nonexistent-folder/melodivanta.dta", "x");
    FAIL() << "no error";
  } catch (const FileError& error) {
    // The error must name the requested file, not just a temporary one.
    EXPECT_NE(std::string(error.what()).find("/nonexistent-folder/melodivanta.dta"),
              std::string::npos);
  }
}

}  // namespace
}  // namespace mv
