#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "../temp_folder.h"
#include "base/file_io.h"
#include "catalogue/station_file.h"

namespace mv {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

using ::testing::StrEq;
using ::testing::ThrowsMessage;

TEST(FileIo, OnlyARegularFileWithinItsLimitIsRead) {
  TempFolder folder;
  const std::string fifo = folder.path() + "/melodivanta.fvr";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string big = folder.path() + "/big.lst";
  // Sparse: a file's size is all that is needed to refuse it.
  std::filesystem::resize_file(folder.Write("big.lst", ""), kStationFileLimit + 1);
  const std::string small = folder.Write("small.dta", std::string(kSmallFileLimit, 'x'));
  const std::string larger = folder.Write("larger.dta", std::string(kSmallFileLimit + 1, 'x'));
  struct Case {
    std::string path;
    std::size_t limit;
    std::string error;
  } cases[] = {
      // Opening a FIFO for reading used to wait for a writer, before the window was shown.
      {fifo, kSmallFileLimit, "Cannot read file \"" + fifo + "\". It is not a regular file."},
      {folder.path(), kSmallFileLimit,
       "Cannot read file \"" + folder.path() + "\". Is a directory (21)"},
      {big, kStationFileLimit, "Cannot read file \"" + big + "\". File too large (27)"},
      {larger, kSmallFileLimit, "Cannot read file \"" + larger + "\". File too large (27)"},
  };
  for (const Case& c : cases) {
    EXPECT_THAT([&] { ReadWholeFile(c.path, c.limit); },
                ThrowsMessage<FileError>(StrEq(c.error)));
  }
  EXPECT_EQ(ReadWholeFile(small).size(), kSmallFileLimit);

  auto table = MakeFavouritesTable();
  EXPECT_THAT([&] { LoadStationFile(*table, big); },
              ThrowsMessage<FileError>(StrEq("Cannot read file \"" + big + "\". File too large (27)")));
  EXPECT_FALSE(table->isOpen());
  EXPECT_THAT([&] { CheckStationFile(big); },
              ThrowsMessage<StationDataError>(StrEq("The data is incorrect")));
}

TEST(FileIo, StaleTemporaryFilesOfAKilledWriterAreRemoved) {
  TempFolder folder;
  const std::string target = folder.Write("melodivanta.fvr", "favourites");
  const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
  auto write = [&](const std::string& name, bool stale) {
    std::string path = folder.Write(name, "partial");
    if (stale) fs::last_write_time(path, old);
    return path;
  };
  const std::string killed = write("melodivanta.fvr.tmp-a1B2c3", true);
  const std::string young = write("melodivanta.fvr.tmp-d4E5f6", false);
  const std::string running = write("melodivanta.fvr.tmp-g7H8i9", true);
  const std::string others[] = {
      write("melodivanta.lst.tmp-a1B2c3", true), write("melodivanta.fvr.tmp-a1B2", true),
      write("melodivanta.fvr.tmp-a1B2c3.bak", true), write("notes.fvr.tmp-a1B2c3", true)};
  // A save of another instance that is still running holds its lock.
  int held = ::open(running.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  RemoveStaleTemporaryFiles(target, std::chrono::minutes(1));
  ::close(held);
  EXPECT_FALSE(fs::exists(killed));
  for (const std::string& kept : {target, young, running}) EXPECT_TRUE(fs::exists(kept)) << kept;
  for (const std::string& kept : others) EXPECT_TRUE(fs::exists(kept)) << kept;

  // What the writer itself creates is locked while it is open, and named so it is found once
  // its descriptor is gone, as a killed writer's is.
  AtomicFile file(target);
  const std::string temp = file.temporaryPath();
  fs::last_write_time(temp, old);
  RemoveStaleTemporaryFiles(target, std::chrono::minutes(1));
  EXPECT_TRUE(fs::exists(temp));
  const std::string copy = temp.substr(0, temp.size() - 6) + "k1LLed";
  fs::copy_file(temp, copy);
  fs::last_write_time(copy, old);
  RemoveStaleTemporaryFiles(target, std::chrono::minutes(1));
  EXPECT_FALSE(fs::exists(copy));
  EXPECT_TRUE(fs::exists(temp));
}

// An export goes anywhere the user chose: the next write to the same file removes what a killed
// export left beside it, and nothing that is young or held.
TEST(FileIo, TheNextWriteToATargetRemovesWhatAKilledWriterLeftBesideIt) {
  TempFolder folder;
  const std::string target = folder.path() + "/Müzik/favoriler.m3u";
  const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(2);
  const std::string killed = folder.Write("Müzik/favoriler.m3u.tmp-Zz9yX8", "#EXTM3U\n");
  fs::last_write_time(killed, old);
  const std::string young = folder.Write("Müzik/favoriler.m3u.tmp-Aa1bB2", "#EXTM3U\n");
  WriteFileAtomically(target, "#EXTM3U\n");
  EXPECT_FALSE(fs::exists(killed));
  EXPECT_TRUE(fs::exists(young));
  EXPECT_EQ(ReadWholeFile(target), "#EXTM3U\n");
}

}  // namespace
}  // namespace mv
