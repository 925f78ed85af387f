#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/curl_transfer.h"
#include "catalogue/station_rows.h"

namespace mv {

// Where the window gets station logos (a station's LOGO address): the picture's file at once
// when it is at hand, else later through a listener. A missing or broken logo is no error: the
// station shows the program's icon.
class StationLogos {
 public:
  // Told how a fetch that Find started ended: the address asked and the picture's file, or none
  // when there is no logo to be had. Runs on a thread of the logos' own, with no lock held, and
  // must return at once: the window posts it to its own thread.
  using Listener =
      std::function<void(const std::string& address, const std::optional<std::string>& file)>;

  virtual ~StationLogos() = default;

  // The file of the logo at `address` when it is at hand; else none, and the logo is fetched
  // unless it is already on its way or failed a short while ago. Never waits.
  virtual std::optional<std::string> Find(std::string_view address) = 0;
};

// What a logo fetch and the cache may take.
struct LogoLimits {
  std::size_t maxBytes = 256u << 10;  // the largest picture fetched
  long connectSeconds = 5;
  long totalSeconds = 10;        // the whole fetch, redirects included
  long stallSeconds = 5;         // a server that sends nothing for this long is given up
  int parallel = 4;              // fetches under way at once
  std::size_t maxWaiting = 200;  // asks waiting for a fetch; the oldest give way to newer ones
  std::size_t maxFiles = 1000;   // the cache's bound, in files
  std::size_t maxCacheBytes = 20u << 20;     // and in bytes
  std::chrono::seconds retryAfter{30 * 60};  // a failed logo, or a server that did not answer
};

// The kind of picture `bytes` hold, by their first bytes, as the cached file's extension: "png",
// "jpg", "gif", "ico" or "webp"; none for anything else. SVG is none too: a drawing in XML may
// carry scripts and references to other files and addresses, which no logo needs.
std::optional<std::string_view> LogoImageKind(std::string_view bytes);

// ProgramCacheFolder()/logos; empty without a home.
std::string LogoCacheFolder();

// A row's logo address as Find takes it: its LOGO in UTF-8 (the file keeps code page 1254);
// none when the row has none or its file can no longer give it.
std::optional<std::string> LogoAddressOf(const StationRows& rows, int row);

// The name of a logo's file without its kind: the SHA-256 of its address, 64 hexadecimal digits.
std::string LogoFileName(std::string_view address);

// The logos in a folder of their own (LogoCacheFolder), each fetched once over http or https
// (redirects too) within LogoLimits and kept as the raw bytes the server sent, in a file named
// by the SHA-256 of its address and its kind ("<64 hex digits>.png"), never by the address's
// text. The least recently used files go once the cache holds more than maxFiles or
// maxCacheBytes; a later start takes the files' change times for their last use. Bytes that are
// no picture (LogoImageKind) are refused; decoding, the picture's size and scaling are the
// window's, with Qt's image reader. Each failure is one line of the log (tag "logo").
//
// Threads: Find runs on the caller's thread and only looks into the index and queues. One
// worker, made at the first Find, reads the folder, then runs the fetches (the newest asks
// first, `parallel` at once, on one libcurl multi handle) and tells the listener. The index,
// the queue and what failed are guarded by m_lock, which is never held during any I/O or while
// the listener runs. The destructor cancels the fetches under way and waits for the worker.
class LogoCache final : public StationLogos {
 public:
  LogoCache(std::string folder, Listener listener, LogoLimits limits = {},
            std::string agent = ProgramUserAgent());
  ~LogoCache() override;
  LogoCache(const LogoCache&) = delete;
  LogoCache& operator=(const LogoCache&) = delete;

  std::optional<std::string> Find(std::string_view address) override;

  // What the cache holds now, as far as the worker has read and written it.
  struct Usage {
    std::size_t files = 0;
    std::size_t bytes = 0;
  };
  Usage usage() const;

 private:
  struct Entry {
    std::string kind;
    std::size_t bytes = 0;
    std::uint64_t lastUse = 0;
    bool touched = false;  // its change time set to a use of this run
  };
  struct Transfer;
  using Clock = std::chrono::steady_clock;

  std::string PathOf(const std::string& name, const Entry& entry) const;
  void Run();
  void ReadFolder();
  void Begin(const std::string& address);
  void Finish(Transfer& transfer, CURLcode result);
  void Keep(const std::string& address, const std::string& name, std::string_view kind,
            const std::string& bytes);
  void Fail(const std::string& address, const std::string& why);
  void Tell(const std::string& address, const std::optional<std::string>& file);
  // Under m_lock: the files to remove so that the cache is within its bounds again.
  std::vector<std::string> EvictLocked();

  const std::string m_folder;
  const Listener m_listener;
  const LogoLimits m_limits;
  const std::string m_agent;
  // Worker only.
  bool m_folderReady = false;
  std::unordered_map<std::string, Clock::time_point> m_silentServers;  // by WebServerOf
  std::unordered_map<CURL*, std::unique_ptr<Transfer>> m_active;
  // -- guarded by m_lock
  mutable std::mutex m_lock;
  std::condition_variable m_wake;
  bool m_stopping = false;
  CURLM* m_multi = nullptr;  // while the worker runs; woken through it while it waits on sockets
  std::unordered_map<std::string, Entry> m_index;  // by file name without its kind
  std::uint64_t m_uses = 0;
  std::deque<std::string> m_waiting;                            // addresses, newest last
  std::unordered_set<std::string> m_asked;                      // waiting or under way
  std::unordered_map<std::string, Clock::time_point> m_failed;  // by address
  std::vector<std::string> m_touch;  // files used, to be given the time of now
  std::thread m_worker;
};

}  // namespace mv
