// The logo cache after browsing 1,000 stations: the directory's stand-in
// (tests/peers/directory_server.py) serves each station's favicon in the sizes favicons have
// (32 px icons of a few KB to 512 px pictures of over 100 KB, 21 KB on average), and the list
// asks for them a screen of 20 rows at a time, as scrolling does, waiting for each screen's
// logos. Prints the cache's files and bytes, the disk it takes, the requests and the time, with
// the cache's own bound and without one.
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>

#include "catalogue/logo_cache.h"
#include "directory_stand_in.h"

namespace mv::bench {
namespace {

constexpr int kStations = 1000;
constexpr int kScreen = 20;

void Browse(const testing::DirectoryStandIn& directory, const char* what,
            const LogoLimits& limits) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("mv-bench-logos-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::mutex lock;
  std::condition_variable changed;
  std::set<std::string> told;
  int failed = 0;
  const auto started = std::chrono::steady_clock::now();
  LogoCache::Usage usage;
  {
    LogoCache cache(
        folder.string(),
        [&](const std::string& address, const std::optional<std::string>& file) {
          std::lock_guard guard(lock);
          told.insert(address);
          if (!file) ++failed;
          changed.notify_all();
        },
        limits, "melodivanta/2.7.0");
    for (int first = 0; first < kStations; first += kScreen) {
      std::set<std::string> screen;
      for (int n = first; n < first + kScreen; ++n) {
        std::string address =
            directory.base("ok") + "/logos/" + std::to_string(n) + (n % 3 == 0 ? ".ico" : ".png");
        if (!cache.Find(address)) screen.insert(address);
      }
      std::unique_lock guard(lock);
      changed.wait(guard, [&] {
        for (const std::string& address : screen) {
          if (!told.contains(address)) return false;
        }
        return true;
      });
    }
    usage = cache.usage();
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::uintmax_t disk = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    struct stat st {};
    if (::stat(entry.path().c_str(), &st) == 0)
      disk += static_cast<std::uintmax_t>(st.st_blocks) * 512;
  }
  std::printf("%s: %zu files, %.1f MiB of logos, %.1f MiB on disk; %d failed; %.2f s\n", what,
              usage.files, usage.bytes / 1048576.0, disk / 1048576.0, failed, seconds);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace mv::bench

int main() {
  mv::testing::DirectoryStandIn directory;
  std::printf("1,000 stations browsed, 20 rows a screen\n");
  mv::LogoLimits bounded;
  mv::bench::Browse(directory, "with the cache's bound (1,000 files, 20 MiB)", bounded);
  mv::LogoLimits unbounded;
  unbounded.maxFiles = 1000000;
  unbounded.maxCacheBytes = std::size_t{1} << 30;
  mv::bench::Browse(directory, "without a bound", unbounded);
  std::printf("requests to the stand-in: %zu\n", directory.Requests().size());
  return 0;
}
