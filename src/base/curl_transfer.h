#pragma once

#include <curl/curl.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace mv {

struct CurlEasyDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;

// How many redirects a request follows before it fails.
constexpr long kMaxRedirects = 10;

// The user agent every request sends: a program's file name, without its folder.
std::string AgentName(const std::string& executablePath);
// AgentName of the running program.
const std::string& ProgramUserAgent();

// The server ("host:port", the scheme's own port when the address names none) of an http or
// https address (either letter case) that names a host, as libcurl parses it; none for any
// other address. Pictures and pages are fetched from such addresses only.
std::optional<std::string> WebServerOf(std::string_view address);
inline bool IsWebAddress(std::string_view address) {
  return WebServerOf(address).has_value();
}

// An easy handle for `url` as every request of the program is set up: http and https only, for
// redirects too (at most kMaxRedirects), no signals (requests run on many threads), the user
// agent. Null when libcurl has no memory.
CurlEasy NewTransfer(const std::string& url, const std::string& agent = ProgramUserAgent());

// Told the bytes received and the total announced (0 when unknown) while a transfer runs, about
// once a second even when nothing arrives; returning false cancels the transfer.
using TransferProgress = std::function<bool(long long received, long long total)>;

// How long a whole transfer may take, beside its stall limit: a server that trickles a byte a
// second, or sends an answer that never ends, is never silent long enough for that one.
// `seconds`, and longer for as long as the body comes at `keepGoingBytesPerSecond` on average, so
// a large answer on a good line ends however long it takes.
struct TransferDeadline {
  long seconds = 180;
  long long keepGoingBytesPerSecond = 32 * 1024;
};

// Watches one transfer: tells `progress` (may be empty) how it goes and ends it at its deadline.
// It must outlive the transfer; afterwards `overDeadline` says whether the deadline ended it.
struct TransferWatch {
  TransferProgress progress;
  TransferDeadline deadline;
  std::chrono::steady_clock::time_point started;
  bool overDeadline = false;
};
void WatchTransfer(CURL* curl, TransferWatch& watch);

// Why a transfer brought no body: the server has no such file (404, 410), answered with another
// error status, never answered or broke off (no connection, a stall, a cut body), did not finish
// within its deadline, or the caller cancelled it.
enum class TransferFailure { kNone, kNotFound, kServerError, kNoAnswer, kTooSlow, kCancelled };

// The failure a finished transfer's result and status stand for; kNone for a whole 2xx body.
TransferFailure FailureOf(CURLcode result, long status, const TransferWatch& watch);

// A body fetched whole into memory.
struct FetchedBody {
  std::string body;
  TransferFailure failure = TransferFailure::kNone;
  long status = 0;
};

// Limits of a fetch into memory: the time to connect, how long the server may send nothing, the
// largest body kept (a bigger one fails as kNoAnswer) and the whole fetch's deadline.
struct FetchLimits {
  long connectSeconds = 10;
  long stallSeconds = 20;
  std::size_t maxBytes = 256u << 20;
  TransferDeadline deadline;
};

// GETs `url` into memory, as NewTransfer sets it up.
FetchedBody FetchToMemory(const std::string& url, const std::string& agent,
                          const FetchLimits& limits, const TransferProgress& progress = {});

}  // namespace mv
