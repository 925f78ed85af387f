#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "../temp_folder.h"
#include "base/file_io.h"
#include "catalogue/logo_cache.h"

namespace mv {
namespace {

namespace fs = std::filesystem;

TEST(LogoCache, OnlyTheFirstBytesOfAPictureKindMakeALogo) {
  struct Case {
    const char* what;
    std::string bytes;
    std::optional<std::string_view> kind;
  } cases[] = {
      {"PNG", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), "png"},
      {"JPEG", "\xFF\xD8\xFF\xE0\0\x10JFIF", "jpg"},
      {"GIF 87a", "GIF87a\x10\0", "gif"},
      {"GIF 89a", "GIF89a\x10\0", "gif"},
      {"an icon of one image", std::string("\0\0\1\0\1\0\x20\x20", 8), "ico"},
      {"an icon directory of no image", std::string("\0\0\1\0\0\0", 6), std::nullopt},
      {"a cursor", std::string("\0\0\2\0\1\0", 6), std::nullopt},
      {"WebP", std::string("RIFF\x24\0\0\0WEBPVP8 ", 16), "webp"},
      {"a RIFF sound", std::string("RIFF\x24\0\0\0WAVEfmt ", 16), std::nullopt},
      {"SVG", "<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\"/>", std::nullopt},
      {"SVG without a declaration", "<svg xmlns=\"http://www.w3.org/2000/svg\"></svg>",
       std::nullopt},
      {"a web page", "<!DOCTYPE html><html></html>", std::nullopt},
      {"a PNG cut inside its signature", "\x89PNG\r\n", std::nullopt},
      {"nothing", "", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LogoImageKind(c.bytes), c.kind) << c.what;
  }
}

TEST(LogoCache, TheFolderIsTheUsersCacheFolder) {
  struct Case {
    const char* cache;
    const char* home;
    std::string folder;
  } cases[] = {
      {"/var/cache/ali", "/home/ali", "/var/cache/ali/melodivanta/logos"},
      // A relative XDG_CACHE_HOME is ignored, as the XDG base directory rules say.
      {"cache", "/home/ali", "/home/ali/.cache/melodivanta/logos"},
      {nullptr, "/home/ali", "/home/ali/.cache/melodivanta/logos"},
      {nullptr, nullptr, ""},
  };
  const std::string cache = getenv("XDG_CACHE_HOME") ? getenv("XDG_CACHE_HOME") : "";
  const std::string home = getenv("HOME") ? getenv("HOME") : "";
  for (const Case& c : cases) {
    c.cache ? setenv("XDG_CACHE_HOME", c.cache, 1) : unsetenv("XDG_CACHE_HOME");
    c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
    EXPECT_EQ(LogoCacheFolder(), c.folder) << (c.cache ? c.cache : "-");
  }
  cache.empty() ? unsetenv("XDG_CACHE_HOME") : setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  home.empty() ? unsetenv("HOME") : setenv("HOME", home.c_str(), 1);
}

TEST(LogoCache, ARowsLogoIsAskedForInUtf8) {
  StationRows rows(CatalogueShape());
  StationRecord record;
  record.setText(StationField::kLogo, "https://\xF6rnek.example/a\xF0.png", kAddressWidth);
  rows.append(record);
  record.setText(StationField::kLogo, "", kAddressWidth);
  rows.append(record);
  rows.append(StationRecord{});
  EXPECT_EQ(LogoAddressOf(rows, 0), "https://örnek.example/ağ.png");
  EXPECT_EQ(LogoAddressOf(rows, 1), std::nullopt);
  EXPECT_EQ(LogoAddressOf(rows, 2), std::nullopt);
}

// The listener's news, to wait for.
class Told {
 public:
  void operator()(const std::string& address, const std::optional<std::string>& file) {
    std::lock_guard lock(m_lock);
    m_told[address] = file.value_or("-");
    m_changed.notify_all();
  }
  // What was told of `address`: its file, "-" for none.
  std::string Wait(const std::string& address) {
    std::unique_lock lock(m_lock);
    m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_told.contains(address); });
    return m_told.contains(address) ? m_told[address] : "not told";
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_changed;
  std::map<std::string, std::string> m_told;
};

// A later start reads the folder it left: the least recently used files beyond the bound go,
// the others are there without a fetch; what is not a logo of the cache stays, but for the
// temporary files of a writer that died.
TEST(LogoCache, ALaterStartTakesTheFilesItLeftAndKeepsTheNewestWithinTheBound) {
  testing::TempFolder folder;
  const std::string png("\x89PNG\r\n\x1A\n", 8);
  // Nothing listens on port 1: a logo fetched instead of read from the folder fails.
  auto address = [](int i) { return "http://127.0.0.1:1/logo" + std::to_string(i) + ".png"; };
  const auto now = fs::file_time_type::clock::now();
  std::vector<std::string> files;
  for (int i = 0; i < 5; ++i) {
    files.push_back(folder.Write(LogoFileName(address(i)) + ".png", png + std::to_string(i)));
    fs::last_write_time(files.back(), now - std::chrono::hours(5 - i));
  }
  const std::string notes = folder.Write("notes.txt", "kept");
  const std::string stale = folder.Write(LogoFileName(address(9)) + ".png.tmp-AbC123", png);
  fs::last_write_time(stale, now - std::chrono::hours(1));
  const std::string fresh = folder.Write(LogoFileName(address(8)) + ".png.tmp-XyZ789", png);

  Told told;
  LogoLimits limits;
  limits.maxFiles = 3;
  LogoCache cache(folder.path(), std::ref(told), limits);
  EXPECT_EQ(cache.Find(address(3)), std::nullopt);  // the folder is read on the worker
  EXPECT_EQ(told.Wait(address(3)), files[3]);
  EXPECT_EQ(cache.Find(address(3)), files[3]);
  EXPECT_EQ(cache.Find(address(0)), std::nullopt);
  EXPECT_EQ(told.Wait(address(0)), "-");
  EXPECT_EQ(cache.usage().files, 3u);

  std::set<std::string> left;
  for (const auto& entry : fs::directory_iterator(folder.path())) left.insert(entry.path());
  EXPECT_EQ(left, (std::set<std::string>{files[2], files[3], files[4], notes, fresh}));
  EXPECT_EQ(ReadWholeFile(files[3]), png + "3");
}

}  // namespace
}  // namespace mv
