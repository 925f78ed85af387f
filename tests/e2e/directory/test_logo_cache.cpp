#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/file_io.h"
#include "catalogue/logo_cache.h"
#include "directory_stand_in.h"
#include "download/loopback.h"
#include "temp_folder.h"

namespace mv::testing {
namespace {

namespace fs = std::filesystem;

// Each failure is one line of the log, which this program shows from info on.
const bool kLogShown = setenv("MELODIVANTA_LOG", "info", 1) == 0;

// A cache over a fresh folder and the directory stand-in's logos, and what its listener heard.
class LogoCacheTest : public ::testing::Test {
 protected:
  LogoCacheTest() {
    limits.totalSeconds = 3;
    limits.stallSeconds = 1;
  }

  LogoCache& Cache() {
    if (!cache) {
      cache = std::make_unique<LogoCache>(
          folder.path(),
          [this](const std::string& address, const std::optional<std::string>& file) {
            std::lock_guard lock(toldLock);
            told.emplace_back(address, file.value_or("-"));
            toldChanged.notify_all();
          },
          limits, "melodivanta/2.7.0");
    }
    return *cache;
  }
  // A later start of the program: a new cache over the same folder.
  void Restart() {
    cache.reset();
    std::lock_guard lock(toldLock);
    told.clear();
  }

  std::string Logo(const std::string& name) const {
    return directory.base("ok") + "/logos/" + name;
  }

  // What the listener was told of `address`: its file, "-" for none.
  std::string Wait(const std::string& address) {
    std::unique_lock lock(toldLock);
    auto tellsOf = [&] {
      for (const auto& [asked, file] : told) {
        if (asked == address) return std::optional<std::string>(file);
      }
      return std::optional<std::string>();
    };
    toldChanged.wait_for(lock, std::chrono::seconds(30), [&] { return tellsOf().has_value(); });
    return tellsOf().value_or("not told");
  }
  // Asks for a logo not at hand and waits for the news.
  std::string Fetch(const std::string& address) {
    EXPECT_EQ(Cache().Find(address), std::nullopt) << address;
    return Wait(address);
  }
  std::size_t TimesTold(const std::string& address) {
    std::lock_guard lock(toldLock);
    return static_cast<std::size_t>(
        std::count_if(told.begin(), told.end(), [&](const auto& t) { return t.first == address; }));
  }
  // Waits up to 10 s for `done`.
  static bool WaitUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 200 && !done(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
  }
  std::size_t Requests(const std::string& name) const {
    return directory.Paths("/ok/logos/" + name).size();
  }
  std::set<std::string> Files() const {
    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
      files.insert(entry.path().filename());
    }
    return files;
  }

  DirectoryStandIn directory;
  TempFolder folder;
  LogoLimits limits;
  std::unique_ptr<LogoCache> cache;
  std::mutex toldLock;
  std::condition_variable toldChanged;
  std::vector<std::pair<std::string, std::string>> told;
};

TEST_F(LogoCacheTest, ALogoIsFetchedOnceAndThenServedFromTheCacheAlsoAfterARestart) {
  const std::string png = Logo("4.png");
  const std::string ico = Logo("3.ico");
  EXPECT_EQ(Cache().Find(png), std::nullopt);
  EXPECT_EQ(Cache().Find(png), std::nullopt);  // on its way: not asked twice
  const std::string file = Wait(png);
  // Named by the address's hash, the raw bytes the server sent.
  EXPECT_EQ(file, folder.path() + "/" + LogoFileName(png) + ".png");
  const std::string bytes = ReadWholeFile(file);
  EXPECT_EQ(LogoImageKind(bytes), "png");
  EXPECT_EQ(Fetch(ico), folder.path() + "/" + LogoFileName(ico) + ".ico");
  // A redirect to another http address of a logo is followed; the file is the address asked.
  const std::string moved = Logo("to-good.png");
  EXPECT_EQ(Fetch(moved), folder.path() + "/" + LogoFileName(moved) + ".png");

  EXPECT_EQ(Cache().Find(png), file);
  EXPECT_EQ(Cache().usage().files, 3u);
  Restart();
  EXPECT_EQ(Fetch(png), file);  // read from the folder, not fetched
  EXPECT_EQ(Cache().Find(png), file);
  EXPECT_EQ(ReadWholeFile(file), bytes);
  EXPECT_EQ(TimesTold(png), 1u);
  EXPECT_EQ(Requests("4.png"), 1u);
  EXPECT_EQ(Requests("1.png"), 1u);
  // What the server sent, byte for byte.
  EXPECT_EQ(FetchToMemory(png, "test", FetchLimits{}).body, bytes);
}

// Whatever goes wrong, the listener hears "no logo", nothing is kept, one line of the log says
// why, and the address is not asked again for a while.
TEST_F(LogoCacheTest, EveryBrokenLogoIsAMissingLogoWithOneLineOfTheLog) {
  const std::string closed = "http://127.0.0.1:" + std::to_string(FreePort());
  struct Case {
    std::string address;
    std::string why;
  } cases[] = {
      {Logo("huge.png"), "larger than 256 KB"},
      {Logo("huge-unannounced.png"), "larger than 256 KB"},
      {Logo("slow.png"), "Timeout was reached"},
      {Logo("stall.png"), "Timeout was reached"},
      {Logo("broken.png"), "Transferred a partial file"},
      {Logo("missing.png"), "the server answered 404"},
      {Logo("page.png"), "no PNG, JPEG, GIF, ICO or WebP picture"},
      {Logo("drawing.svg"), "an SVG or XML drawing, which is not shown"},
      {Logo("to-file.png"), "it leads to an address that is not http or https"},
      {Logo("to-ftp.png"), "it leads to an address that is not http or https"},
      {"ftp://" + directory.host() + "/ok/logos/1.png", "no http or https address"},
      {"file:///etc/passwd", "no http or https address"},
      {"/ok/logos/1.png", "no http or https address"},
      {closed + "/a.png", "Couldn't connect to server"},
  };
  ::testing::internal::CaptureStderr();
  for (const Case& c : cases) EXPECT_EQ(Cache().Find(c.address), std::nullopt) << c.address;
  for (const Case& c : cases) EXPECT_EQ(Wait(c.address), "-") << c.address;
  // The unreachable server's other logos are not asked for meanwhile.
  const std::string other = closed + "/b.png";
  EXPECT_EQ(Fetch(other), "-");
  const std::string log = ::testing::internal::GetCapturedStderr();

  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    const std::string line = "melodivanta[logo] info: " + c.address + ": no logo: " + c.why + "\n";
    EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(log.find(line, log.find(line) + 1), std::string::npos);
  }
  EXPECT_NE(log.find(other + ": no logo: its server could not be reached a short while ago"),
            std::string::npos);
  EXPECT_TRUE(Files().empty());

  const std::size_t requests = directory.Requests().size();
  for (const Case& c : cases) EXPECT_EQ(Cache().Find(c.address), std::nullopt);
  EXPECT_EQ(directory.Requests().size(), requests);
  for (const Case& c : cases) EXPECT_EQ(TimesTold(c.address), 1u) << c.address;
}

// The least recently used logos go once the cache holds more than its files or bytes.
TEST_F(LogoCacheTest, TheCacheStaysWithinItsBoundLeastRecentlyUsedFirst) {
  // One picture under seven addresses, so that the bound in bytes holds five of them too.
  auto address = [&](int i) { return Logo("7.png?v=" + std::to_string(i)); };
  const std::size_t size = FetchToMemory(address(0), "test", FetchLimits{}).body.size();
  ASSERT_GT(size, 0u);
  struct Case {
    const char* what;
    std::size_t files;
    std::size_t bytes;
  } cases[] = {{"five files", 5, 20u << 20}, {"five logos' bytes", 1000, 5 * size + size / 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    fs::remove_all(folder.path());
    limits.maxFiles = c.files;
    limits.maxCacheBytes = c.bytes;
    std::vector<std::string> files;
    for (int i = 0; i < 5; ++i) files.push_back(Fetch(address(i)));
    EXPECT_EQ(Cache().Find(address(0)), files[0]);  // used again: now the newest
    for (int i = 5; i < 7; ++i) files.push_back(Fetch(address(i)));
    std::set<std::string> kept;
    for (std::size_t i : {0, 3, 4, 5, 6}) kept.insert(fs::path(files[i]).filename());
    EXPECT_EQ(Files(), kept);
    EXPECT_EQ(Cache().usage().files, 5u);
    EXPECT_EQ(Cache().usage().bytes, 5 * size);
    EXPECT_EQ(Cache().Find(address(1)), std::nullopt);
  }
}

TEST_F(LogoCacheTest, ClosingCancelsAFetchUnderWay) {
  limits.totalSeconds = 60;
  limits.stallSeconds = 60;
  auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(Cache().Find(Logo("slow.png")), std::nullopt);
  ASSERT_TRUE(WaitUntil([&] { return Requests("slow.png") == 1; }));
  cache.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
  EXPECT_EQ(TimesTold(Logo("slow.png")), 0u);
  EXPECT_TRUE(Files().empty());
}

}  // namespace
}  // namespace mv::testing
