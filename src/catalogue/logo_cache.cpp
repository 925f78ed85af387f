/*
 * Keeps station logos as files in a folder, named by a hash of their address, and fetches the
 * missing ones in the background. Find answers from the index or queues the address; one worker
 * thread, in Run, reads the folder, starts fetches with Begin and passes ended ones to Finish,
 * which leads to Keep or Fail and then to the listener through Tell. The index, the queues, the
 * failures and the curl multi handle are shared under m_lock, while the active transfers and the
 * silent servers belong to the worker alone. The files are limited in number and bytes, the least
 * recently used going first.
 */
#include "catalogue/logo_cache.h"

extern "C" {
#include <libavutil/mem.h>
#include <libavutil/sha.h>
}
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <vector>

#include "base/file_io.h"
#include "base/log.h"
#include "lang/cp1254.h"

namespace mv {
namespace {

namespace fs = std::filesystem;

// LogoImageKind returns these by their index and SplitCachedName accepts no other ending, so the
// order matters and a file of a kind not listed here is ignored when the folder is read.
constexpr std::string_view kKinds[] = {"png", "jpg", "gif", "ico", "webp"};
constexpr std::string_view kTemporaryMark = ".tmp-";
// A temporary file of a writer killed meanwhile is this old at least.
constexpr std::chrono::seconds kStaleTemporary{60};

}  // namespace

// The SHA-256 of the address as 64 lower-case hex digits, so that an address of any length or
// characters gives a valid file name. SplitCachedName relies on exactly this form.
std::string LogoFileName(std::string_view address) {
  std::array<std::uint8_t, 32> digest{};
  std::unique_ptr<AVSHA, decltype(&av_free)> sha(av_sha_alloc(), av_free);
  if (!sha || av_sha_init(sha.get(), 256) != 0) throw std::bad_alloc();
  av_sha_update(sha.get(), reinterpret_cast<const std::uint8_t*>(address.data()), address.size());
  av_sha_final(sha.get(), digest.data());
  static constexpr char kHex[] = "0123456789abcdef";
  std::string name;
  for (std::uint8_t byte : digest) {
    // High half first: the byte 0xAF gives 'a' (10) and then 'f' (15).
    name += kHex[byte >> 4];
    name += kHex[byte & 15u];
  }
  return name;
}

namespace {

// A cached logo's file name split into its name and kind; none for any other file.
std::optional<std::pair<std::string, std::string>> SplitCachedName(const std::string& file) {
  const std::size_t dot = file.find('.');
  // Both tests meeting at 64 mean that the first 64 characters are hex digits and the dot is the
  // first that is not. A name without a dot gives npos and fails here too.
  if (dot != 64 || file.find_first_not_of("0123456789abcdef") != 64) return std::nullopt;
  const std::string kind = file.substr(dot + 1);
  if (std::find(std::begin(kKinds), std::end(kKinds), kind) == std::end(kKinds)) {
    return std::nullopt;
  }
  return std::pair{file.substr(0, dot), kind};
}

bool StartsWith(std::string_view bytes, std::string_view prefix) {
  return bytes.substr(0, prefix.size()) == prefix;
}

// Whether bytes look like an XML or SVG document, for the line that says why they were refused.
bool LooksLikeDrawing(std::string_view bytes) {
  std::string_view head = bytes.substr(0, 512);
  return head.find("<svg") != std::string_view::npos ||
         head.find("<?xml") != std::string_view::npos;
}

// A fetched body, kept up to its cap.
struct Body {
  std::string bytes;
  std::size_t maxBytes = 0;
  bool tooLarge = false;
};

std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& body = *static_cast<Body*>(user);
  const std::size_t bytes = size * count;
  // A piece that would pass the cap is refused whole: with a cap of 1000 and 900 bytes held, 100
  // more are taken but 200 are not. Returning 0 then makes curl end the transfer, and the flag
  // lets Finish tell this from other write errors.
  if (body.bytes.size() + bytes > body.maxBytes) {
    body.tooLarge = true;
    return 0;
  }
  body.bytes.append(data, bytes);
  return bytes;
}

}  // namespace

// Goes by the leading bytes alone, not by the address's ending or the type the server names. The
// view given back points into kKinds, so it outlives the bytes examined.
std::optional<std::string_view> LogoImageKind(std::string_view bytes) {
  if (StartsWith(bytes, "\x89PNG\r\n\x1A\n")) return kKinds[0];
  if (StartsWith(bytes, "\xFF\xD8\xFF")) return kKinds[1];
  if (StartsWith(bytes, "GIF87a") || StartsWith(bytes, "GIF89a")) return kKinds[2];
  // An icon directory: reserved 0, type 1, and at least one image.
  if (bytes.size() >= 6 && StartsWith(bytes, std::string_view("\0\0\1\0", 4)) &&
      (bytes[4] != 0 || bytes[5] != 0)) {
    return kKinds[3];
  }
  // RIFF also holds other formats, so the name after the four size bytes decides. The length test
  // keeps substr from throwing on a short body.
  if (bytes.size() >= 12 && StartsWith(bytes, "RIFF") && bytes.substr(8, 4) == "WEBP") {
    return kKinds[4];
  }
  return std::nullopt;
}

std::optional<std::string> LogoAddressOf(const StationRows& rows, int row) {
  if (!rows.has(row, StationField::kLogo)) return std::nullopt;
  std::optional<std::string> stored = rows.address(row, StationField::kLogo);
  if (!stored || stored->empty()) return std::nullopt;
  return Cp1254ToUtf8(*stored);
}

std::string LogoCacheFolder() {
  std::string folder = ProgramCacheFolder();
  return folder.empty() ? folder : folder + "/logos";
}

// One fetch under way: its address, its server and the bytes so far.
struct LogoCache::Transfer {
  std::string address;
  std::string server;
  CurlEasy curl;
  Body body;
};

LogoCache::LogoCache(std::string folder, Listener listener, LogoLimits limits, std::string agent)
    : m_folder(std::move(folder)),
      m_listener(std::move(listener)),
      m_limits(limits),
      m_agent(std::move(agent)) {}

LogoCache::~LogoCache() {
  {
    std::lock_guard lock(m_lock);
    // Set under the lock so that the worker cannot miss it between testing its condition and
    // falling asleep. The worker sleeps either in curl_multi_poll or on m_wake, so both are woken.
    m_stopping = true;
    if (m_multi != nullptr) curl_multi_wakeup(m_multi);
  }
  m_wake.notify_all();
  // Waits for a listener call under way as well, so a listener must not itself wait for the thread
  // that destroys the cache.
  if (m_worker.joinable()) m_worker.join();
}

std::string LogoCache::PathOf(const std::string& name, const Entry& entry) const {
  return m_folder + "/" + name + "." + entry.kind;
}

// Returns at once and never waits for the network. Nullopt means that the address is empty, failed
// less than retryAfter ago, or is queued or being fetched; for a fetch the listener hears the
// outcome unless the request is dropped from a full queue or the cache is stopping.
std::optional<std::string> LogoCache::Find(std::string_view address) {
  if (address.empty()) return std::nullopt;
  const std::string name = LogoFileName(address);
  const std::string key(address);
  {
    std::lock_guard lock(m_lock);
    if (auto found = m_index.find(name); found != m_index.end()) {
      Entry& entry = found->second;
      entry.lastUse = ++m_uses;
      // The file's times are renewed at most once a run; within the run lastUse alone gives the
      // order. The disk work is left to the worker.
      if (!entry.touched) {
        entry.touched = true;
        m_touch.push_back(PathOf(name, entry));
      }
      return PathOf(name, entry);
    }
    if (auto failed = m_failed.find(key); failed != m_failed.end()) {
      if (Clock::now() - failed->second < m_limits.retryAfter) return std::nullopt;
      m_failed.erase(failed);
    }
    // On its way already: the listener will be told.
    if (!m_asked.insert(key).second) return std::nullopt;
    m_waiting.push_back(key);
    // A full queue drops its oldest request without telling the listener. Taking it out of m_asked
    // as well lets a later Find ask for it again.
    if (m_waiting.size() > m_limits.maxWaiting) {
      m_asked.erase(m_waiting.front());
      m_waiting.pop_front();
    }
    // Started under the lock, so two callers cannot both start it. The index is filled by the
    // worker alone, so the first Find with an address always comes this way.
    if (!m_worker.joinable()) m_worker = std::thread([this] { Run(); });
    if (m_multi != nullptr) curl_multi_wakeup(m_multi);
  }
  m_wake.notify_one();
  return std::nullopt;
}

LogoCache::Usage LogoCache::usage() const {
  std::lock_guard lock(m_lock);
  Usage usage;
  usage.files = m_index.size();
  for (const auto& [name, entry] : m_index) usage.bytes += entry.bytes;
  return usage;
}

void LogoCache::Run() {
  CURLM* multi = curl_multi_init();
  {
    std::lock_guard lock(m_lock);
    m_multi = multi;
  }
  ReadFolder();
  for (;;) {
    std::vector<std::string> begin;
    std::vector<std::string> touch;
    {
      std::unique_lock lock(m_lock);
      // With transfers under way the thread must not sleep here, as they advance only through
      // curl_multi_perform; it then waits in curl_multi_poll below.
      if (m_active.empty()) {
        m_wake.wait(lock, [this] { return m_stopping || !m_waiting.empty() || !m_touch.empty(); });
      }
      if (m_stopping) break;
      touch.swap(m_touch);
      while (!m_waiting.empty() &&
             m_active.size() + begin.size() < static_cast<std::size_t>(m_limits.parallel)) {
        // The newest request goes first, as the front is what a full queue drops. With A to E
        // waiting and four free places, E, D, C and B start and A waits.
        begin.push_back(std::move(m_waiting.back()));
        m_waiting.pop_back();
      }
    }
    // The change time stands for the last use when a later start reads the folder.
    for (const std::string& path : touch) ::utimensat(AT_FDCWD, path.c_str(), nullptr, 0);
    // Runs without the lock, since Begin takes it itself and may call the listener.
    for (const std::string& address : begin) Begin(address);
    if (m_active.empty() || multi == nullptr) continue;
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      auto found = m_active.find(message->easy_handle);
      if (found == m_active.end()) continue;
      std::unique_ptr<Transfer> transfer = std::move(found->second);
      m_active.erase(found);
      curl_multi_remove_handle(multi, transfer->curl.get());
      Finish(*transfer, message->data.result);
    }
    if (!m_active.empty()) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
  // On stopping, unfinished transfers are dropped without a word to the listener. Each handle
  // leaves the multi handle before clear frees it.
  for (auto& [curl, transfer] : m_active) curl_multi_remove_handle(multi, curl);
  m_active.clear();
  {
    std::lock_guard lock(m_lock);
    // Cleared under the lock before the cleanup, because Find and the destructor wake the handle
    // under the same lock and must not reach a freed one.
    m_multi = nullptr;
  }
  curl_multi_cleanup(multi);
}

void LogoCache::ReadFolder() {
  std::error_code error;
  if (m_folder.empty()) {
    LogWarning("logo", "no cache folder for logos: neither XDG_CACHE_HOME nor HOME is set");
  } else if (fs::create_directories(m_folder, error); error) {
    LogWarning("logo", "cannot make " + m_folder + ": " + error.message());
  } else {
    m_folderReady = true;
  }
  struct Found {
    std::string name;
    Entry entry;
    fs::file_time_type changed;
  };
  std::vector<Found> found;
  for (fs::directory_iterator it(m_folder, error);
       m_folderReady && !error && it != fs::directory_iterator(); it.increment(error)) {
    const std::string file = it->path().filename().string();
    std::error_code entryError;
    if (std::size_t mark = file.find(kTemporaryMark); mark != std::string::npos) {
      // The part before the mark is the name of the file the temporary one was meant to become.
      // The age limit spares one that another running writer may still be filling.
      RemoveStaleTemporaryFiles(m_folder + "/" + file.substr(0, mark), kStaleTemporary);
      continue;
    }
    std::optional<std::pair<std::string, std::string>> split = SplitCachedName(file);
    if (!split || !it->is_regular_file(entryError)) continue;
    Found logo{split->first, {split->second, 0, 0, false}, it->last_write_time(entryError)};
    logo.entry.bytes = static_cast<std::size_t>(it->file_size(entryError));
    if (!entryError) found.push_back(std::move(logo));
  }
  // Oldest first, so that the rising numbers given below carry the order of use over from earlier
  // runs.
  std::sort(found.begin(), found.end(),
            [](const Found& a, const Found& b) { return a.changed < b.changed; });
  std::vector<std::string> evicted;
  {
    std::lock_guard lock(m_lock);
    for (Found& logo : found) {
      logo.entry.lastUse = ++m_uses;
      m_index.try_emplace(std::move(logo.name), std::move(logo.entry));
    }
    // The folder may exceed the limits from the start, for instance when they have been lowered
    // since the last run.
    evicted = EvictLocked();
  }
  for (const std::string& path : evicted) ::unlink(path.c_str());
}

void LogoCache::Begin(const std::string& address) {
  const std::string name = LogoFileName(address);
  std::optional<std::string> cached;
  {
    std::lock_guard lock(m_lock);
    if (auto found = m_index.find(name); found != m_index.end()) {
      cached = PathOf(name, found->second);
      m_asked.erase(address);
    }
  }
  // Asked before the folder was read, and there.
  if (cached) return Tell(address, cached);
  // Fetches are also refused by server: one that could not be reached blocks its other logos until
  // retryAfter has passed, which spares a connection timeout for each of them.
  std::optional<std::string> server = WebServerOf(address);
  if (!server) return Fail(address, "no http or https address");
  if (!m_folderReady) return Fail(address, "no cache folder to keep it in");
  if (auto silent = m_silentServers.find(*server); silent != m_silentServers.end()) {
    if (Clock::now() - silent->second < m_limits.retryAfter) {
      return Fail(address, "its server could not be reached a short while ago");
    }
    m_silentServers.erase(silent);
  }
  auto transfer = std::make_unique<Transfer>();
  transfer->address = address;
  transfer->server = *server;
  transfer->body.maxBytes = m_limits.maxBytes;
  transfer->curl = NewTransfer(address, m_agent);
  CURL* c = transfer->curl.get();
  if (c == nullptr) return Fail(address, "no memory for a transfer");
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, m_limits.connectSeconds);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, m_limits.totalSeconds);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, m_limits.stallSeconds);
  // A size announced beyond the cap ends the fetch before its body; the body's own count ends
  // one that announces none.
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_limits.maxBytes));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer->body);
  CURLM* multi = nullptr;
  {
    std::lock_guard lock(m_lock);
    multi = m_multi;
  }
  // The multi handle is null when curl_multi_init failed; each request then ends in Fail instead
  // of staying in m_asked for good.
  if (multi == nullptr || curl_multi_add_handle(multi, c) != CURLM_OK) {
    return Fail(address, "no memory for a transfer");
  }
  // Keyed by the raw curl handle, because that is what curl's messages name when a transfer ends.
  m_active.emplace(c, std::move(transfer));
}

void LogoCache::Finish(Transfer& transfer, CURLcode result) {
  long status = 0;
  curl_easy_getinfo(transfer.curl.get(), CURLINFO_RESPONSE_CODE, &status);
  const std::string limit = std::to_string(m_limits.maxBytes / 1024) + " KB";
  // Tested before the general error, since a body cut off by WriteBody also ends with a curl error
  // and would be logged as a failed write.
  if (transfer.body.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
    return Fail(transfer.address, "larger than " + limit);
  }
  if (result == CURLE_UNSUPPORTED_PROTOCOL) {
    return Fail(transfer.address, "it leads to an address that is not http or https");
  }
  if (result != CURLE_OK) {
    // A server that cannot be reached at all is not asked for its other logos for a while; one
    // that answered slowly or broke off may well serve them.
    curl_off_t connected = 0;
    curl_easy_getinfo(transfer.curl.get(), CURLINFO_CONNECT_TIME_T, &connected);
    // A timeout counts against the server only when no connection was made, which a connect time
    // of 0 shows. One that connected and then ran out of time fails for this logo alone.
    if (result == CURLE_COULDNT_CONNECT || result == CURLE_COULDNT_RESOLVE_HOST ||
        (result == CURLE_OPERATION_TIMEDOUT && connected == 0)) {
      m_silentServers[transfer.server] = Clock::now();
    }
    return Fail(transfer.address, curl_easy_strerror(result));
  }
  if (status < 200 || status > 299) {
    return Fail(transfer.address, "the server answered " + std::to_string(status));
  }
  std::optional<std::string_view> kind = LogoImageKind(transfer.body.bytes);
  if (!kind) {
    return Fail(transfer.address, LooksLikeDrawing(transfer.body.bytes)
                                      ? "an SVG or XML drawing, which is not shown"
                                      : "no PNG, JPEG, GIF, ICO or WebP picture");
  }
  Keep(transfer.address, LogoFileName(transfer.address), *kind, transfer.body.bytes);
}

// The file is written before the index names it, so Find does not give out the path of a picture
// still being written. A failed write goes to Fail and is tried again after retryAfter.
void LogoCache::Keep(const std::string& address, const std::string& name, std::string_view kind,
                     const std::string& bytes) {
  // Marked as touched already, because a file just written has a fresh change time.
  Entry entry{std::string(kind), bytes.size(), 0, true};
  const std::string path = PathOf(name, entry);
  try {
    WriteFileAtomically(path, bytes);
  } catch (const FileError& error) {
    return Fail(address, std::string("cannot be kept: ") + error.what());
  }
  std::vector<std::string> evicted;
  {
    std::lock_guard lock(m_lock);
    entry.lastUse = ++m_uses;
    m_index.insert_or_assign(name, std::move(entry));
    // Under the same lock as the index entry: a Find in between would otherwise see the address
    // neither asked for nor cached and fetch it twice.
    m_asked.erase(address);
    evicted = EvictLocked();
  }
  // Deleted after the lock is released, so that Find does not wait for the disk.
  for (const std::string& file : evicted) ::unlink(file.c_str());
  Tell(address, path);
}

// The caller holds m_lock and must delete the files returned, as only the index entries go here.
// Both limits apply: with room for 100 bytes and files of 60, 30 and 40, the 60 used longest ago,
// the total of 130 falls to 70 and the loop stops after one.
std::vector<std::string> LogoCache::EvictLocked() {
  std::size_t bytes = 0;
  for (const auto& [name, entry] : m_index) bytes += entry.bytes;
  std::vector<std::string> evicted;
  while (!m_index.empty() &&
         (m_index.size() > m_limits.maxFiles || bytes > m_limits.maxCacheBytes)) {
    auto oldest = std::min_element(
        m_index.begin(), m_index.end(),
        [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
    bytes -= oldest->second.bytes;
    evicted.push_back(PathOf(oldest->first, oldest->second));
    m_index.erase(oldest);
  }
  return evicted;
}

// Ends a request without a logo: notes the time, so that Find does not ask again before
// retryAfter, and tells the listener. The address leaves m_asked and enters m_failed under one
// lock, so no Find can queue it in between.
void LogoCache::Fail(const std::string& address, const std::string& why) {
  LogInfo("logo", AddressForLog(address) + ": no logo: " + why);
  {
    std::lock_guard lock(m_lock);
    m_asked.erase(address);
    // What failed long ago is asked again anyway; keep the memory small.
    if (m_failed.size() >= 10000) {
      std::erase_if(m_failed, [&](const auto& failed) {
        return Clock::now() - failed.second >= m_limits.retryAfter;
      });
      // When all are still recent, every failure is forgotten; those addresses may then be asked
      // again early, but the map stays bounded.
      if (m_failed.size() >= 10000) m_failed.clear();
    }
    m_failed[address] = Clock::now();
  }
  Tell(address, std::nullopt);
}

// Calls the listener on the worker thread, so a slow one holds up all transfers. The lock is
// released first, which lets the listener call Find.
void LogoCache::Tell(const std::string& address, const std::optional<std::string>& file) {
  {
    std::lock_guard lock(m_lock);
    if (m_stopping) return;
  }
  if (m_listener) m_listener(address, file);
}

}  // namespace mv
