/*
 * Drives a store that keeps the newest bytes of a stream, up to a fixed length, in a folder.
 * Append adds at the live end and Read continues where the last read stopped, returning 0 once it
 * has caught up; a reader left behind by more than the length moves on to the oldest byte kept.
 * The tests cover a single thread, a reader beside a writer, a killed process and arguments that
 * cannot work.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <atomic>
#include <cstring>
#include <thread>

#include "playback/time_shift_store.h"
#include "unit/temp_folder.h"

namespace mv {
namespace {

using testing::TempFolder;

// The pattern repeats only after 251 bytes, so a read that starts at the wrong offset shows up:
// 1000 bytes off leaves a shift of 247.
std::string Stream(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 % 251);
  return bytes;
}

std::string ReadAll(TimeShiftStore& store, std::size_t chunk) {
  std::string out;
  std::string buffer(chunk, '\0');
  for (std::size_t n; (n = store.Read(buffer.data(), chunk)) > 0;) out.append(buffer, 0, n);
  return out;
}

bool IsEmpty(const std::string& folder) { return std::filesystem::is_empty(folder); }

TEST(TimeShiftStore, PlayResumesAtThePausedByteAndTheOldestPartIsDroppedBeyondTheLength) {
  TempFolder folder;
  int error = 0;
  auto store = TimeShiftStore::Create(folder.path(), 1000, error);
  ASSERT_TRUE(store) << error;
  std::string stream = Stream(2600);
  // Bytes arrive in chunks of every size while playing reads them.
  std::size_t at = 0;
  // 300 + 1 + 699 fills the 1000 bytes exactly, so nothing is dropped yet.
  for (std::size_t chunk : {300u, 1u, 699u}) {
    ASSERT_TRUE(store->Append(stream.data() + at, chunk, error));
    at += chunk;
  }
  EXPECT_EQ(ReadAll(*store, 128), stream.substr(0, 1000));
  EXPECT_EQ(store->BytesBehind(), 0u);
  // Paused: within the length, everything since the pause comes back in order.
  ASSERT_TRUE(store->Append(stream.data() + at, 250, error));
  at += 250;
  EXPECT_EQ(store->BytesBehind(), 250u);
  EXPECT_EQ(ReadAll(*store, 64), stream.substr(1000, 250));
  // Beyond it: the reader continues from the oldest byte kept.
  for (std::size_t chunk : {333u, 777u, 240u}) {
    ASSERT_TRUE(store->Append(stream.data() + at, chunk, error));
    at += chunk;
    EXPECT_LE(store->FileBytes(), store->Capacity());
  }
  // The three chunks add 1350 unread bytes, so the 350 oldest are gone and reading starts at 2600
  // - 1000 = 1600.
  EXPECT_EQ(store->BytesBehind(), 1000u);
  EXPECT_EQ(ReadAll(*store, 97), stream.substr(at - 1000, 1000));
  // One append larger than the store keeps its newest part.
  std::string big = Stream(2500);
  ASSERT_TRUE(store->Append(big.data(), big.size(), error));
  EXPECT_EQ(store->FileBytes(), 1000u);
  EXPECT_EQ(ReadAll(*store, 1000), big.substr(1500));
  ASSERT_TRUE(store->Append(stream.data(), 10, error));
  store->JumpToLive();
  EXPECT_EQ(store->BytesBehind(), 0u);
  char byte;
  EXPECT_EQ(store->Read(&byte, 1), 0u);
}

TEST(TimeShiftStore, AReaderBesideTheWriterOnlyEverGetsBytesInTheStreamsOrder) {
  // The stream is a run of 32-bit counters; the reader, often overtaken, checks that each read
  // holds consecutive counters and that no read goes back.
  TempFolder folder;
  int error = 0;
  auto store = TimeShiftStore::Create(folder.path(), 40000, error);
  ASSERT_TRUE(store);
  constexpr std::uint32_t kWords = 1000000;
  std::atomic<bool> written{false};
  std::thread writer([&] {
    std::vector<std::uint32_t> chunk(1000);
    for (std::uint32_t word = 0; word < kWords; word += 1000) {
      for (std::uint32_t i = 0; i < 1000; ++i) chunk[i] = word + i;
      int e = 0;
      store->Append(chunk.data(), chunk.size() * 4, e);
    }
    written = true;
  });
  std::uint32_t newest = 0;
  std::size_t reads = 0;
  std::vector<std::uint32_t> words(250);
  bool ordered = true;
  for (;;) {
    // Loaded before the read: once it is true no append can follow, so an empty read with nothing
    // behind is the real end.
    bool done = written.load();
    std::size_t n = store->Read(words.data(), words.size() * 4);
    if (n == 0 && done && store->BytesBehind() == 0) break;
    // Appends, capacity and the read buffer are multiples of 4 bytes, so a read must not split a
    // counter.
    ASSERT_EQ(n % 4, 0u);
    for (std::size_t i = 0; i < n / 4; ++i) {
      // Between reads a jump ahead is allowed, as the writer may have dropped counters; within a
      // read each must follow by 1. The first read is exempt because counter 0 is not above the
      // initial newest.
      ordered =
          ordered && (i == 0 ? (reads == 0 || words[0] > newest) : words[i] == words[i - 1] + 1);
    }
    if (n > 0) {
      newest = words[n / 4 - 1];
      ++reads;
    }
  }
  writer.join();
  EXPECT_TRUE(ordered);
  EXPECT_EQ(newest, kWords - 1);
  EXPECT_GT(reads, 1u);
}

TEST(TimeShiftStore, LeavesNoFileBehindWhileOpenAtItsEndOrAfterACrash) {
  TempFolder folder;
  int error = 0;
  {
    auto store = TimeShiftStore::Create(folder.path(), 4096, error);
    ASSERT_TRUE(store);
    std::string bytes = Stream(5000);
    ASSERT_TRUE(store->Append(bytes.data(), bytes.size(), error));
    EXPECT_TRUE(IsEmpty(folder.path()));
  }
  EXPECT_TRUE(IsEmpty(folder.path()));

  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int e = 0;
    auto store = TimeShiftStore::Create(folder.path(), 1 << 20, e);
    std::string bytes = Stream(1 << 16);
    for (int i = 0; store && i < 4; ++i) store->Append(bytes.data(), bytes.size(), e);
    // The parent has to learn whether the store was made; otherwise an empty folder could just
    // mean that creation failed.
    char done = store ? 'y' : 'n';
    (void)!::write(ready[1], &done, 1);
    // The child stays alive with the store open, so SIGKILL ends it and no destructor runs.
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char done = 0;
  ASSERT_EQ(::read(ready[0], &done, 1), 1);
  ::close(ready[0]);
  EXPECT_EQ(done, 'y');
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  EXPECT_TRUE(IsEmpty(folder.path()));
}

TEST(TimeShiftStore, AFolderItCannotUseIsAnErrorValue) {
  TempFolder folder;
  int error = 0;
  EXPECT_FALSE(TimeShiftStore::Create(folder.path() + "/missing", 1000, error));
  EXPECT_EQ(error, ENOENT);
  EXPECT_FALSE(TimeShiftStore::Create(folder.path(), 0, error));
  EXPECT_EQ(error, EINVAL);
}

TEST(TimeShiftStore, LengthAndBehindLiveText) {
  // 128000 bits per second are 16000 bytes, so 30 minutes take 28800000 bytes.
  EXPECT_EQ(TimeShiftStore::CapacityFor(30, 128000), 30u * 60 * 16000);
  // Part seconds are dropped, and less than one gives no text; 133 seconds read as 2:13 and 3661
  // as 1:01:01.
  struct Case {
    std::uint64_t bytes;
    std::string text;
  } cases[] = {{0, ""}, {15999, ""}, {16000, "−00:01"}, {133 * 16000, "−02:13"},
               {3600 * 16000 + 61 * 16000, "−1:01:01"}};
  for (const Case& c : cases) EXPECT_EQ(BehindLiveText(c.bytes, 128000), c.text) << c.bytes;
  EXPECT_EQ(BehindLiveText(16000, 0), "");
}

}  // namespace
}  // namespace mv
