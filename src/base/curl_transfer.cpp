/*
 * Runs blocking HTTP GETs on libcurl easy handles and sorts their outcomes into a few failure
 * kinds. FetchToMemory takes a handle from NewTransfer and adds its limits; during
 * curl_easy_perform libcurl hands the data to KeepBody and the timing to TellProgress. Both
 * callbacks stop a transfer through their return value and note the reason in a struct of the
 * caller's, which is read after the perform. WatchTransfer must run before the perform, since it
 * starts the clock the deadline is measured from.
 */
#include "base/curl_transfer.h"

#include <unistd.h>

#include <climits>
#include <utility>

namespace mv {

std::string AgentName(const std::string& executablePath) {
  // Without a slash, npos + 1 wraps to 0 and the whole name is kept: "/usr/bin/app" gives "app",
  // and "app" stays "app".
  return executablePath.substr(executablePath.find_last_of('/') + 1);
}

const std::string& ProgramUserAgent() {
  static const std::string agent = [] {
    char path[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    // readlink writes no terminating null, so the string's length has to come from its result.
    return n > 0 ? AgentName(std::string(path, static_cast<std::size_t>(n)))
                 : std::string("melodivanta");
  }();
  return agent;
}

std::optional<std::string> WebServerOf(std::string_view address) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), curl_url_cleanup);
  // c_str() would end at an embedded null, and libcurl would then judge a shorter address than the
  // caller holds.
  if (!url || address.find('\0') != std::string_view::npos) return std::nullopt;
  // Without CURLU_GUESS_SCHEME or a default scheme, an address must name its scheme.
  if (curl_url_set(url.get(), CURLUPART_URL, std::string(address).c_str(), 0) != CURLUE_OK) {
    return std::nullopt;
  }
  // libcurl allocates the text it returns, so it is copied and then freed; a part that is absent
  // comes out as an empty string.
  auto part = [&](CURLUPart which, unsigned flags) {
    char* text = nullptr;
    std::string value;
    if (curl_url_get(url.get(), which, &text, flags) == CURLUE_OK && text != nullptr) value = text;
    curl_free(text);
    return value;
  };
  const std::string scheme = part(CURLUPART_SCHEME, 0);
  const std::string host = part(CURLUPART_HOST, 0);
  if ((scheme != "http" && scheme != "https") || host.empty()) return std::nullopt;
  // CURLU_DEFAULT_PORT fills in the scheme's port, so an https address without one ends in ":443".
  return host + ":" + part(CURLUPART_PORT, CURLU_DEFAULT_PORT);
}

CurlEasy NewTransfer(const std::string& url, const std::string& agent) {
  CurlEasy curl(curl_easy_init());
  if (!curl) return curl;
  CURL* c = curl.get();
  // libcurl copies string options, so `url` and `agent` need not outlive this call.
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_USERAGENT, agent.c_str());
  return curl;
}

namespace {

int TellProgress(void* user, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t) {
  auto& watch = *static_cast<TransferWatch*>(user);
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - watch.started).count();
  // With the default deadline, a transfer at 200 seconds goes on only if it has received at least
  // 200 * 32768 = 6553600 bytes. A nonzero return makes libcurl end with
  // CURLE_ABORTED_BY_CALLBACK, for the deadline and a cancellation alike; `overDeadline` tells
  // them apart.
  if (elapsed > static_cast<double>(watch.deadline.seconds) &&
      static_cast<double>(received) <
          elapsed * static_cast<double>(watch.deadline.keepGoingBytesPerSecond)) {
    watch.overDeadline = true;
    return 1;
  }
  if (!watch.progress) return 0;
  return watch.progress(static_cast<long long>(received), static_cast<long long>(total)) ? 0 : 1;
}

struct MemoryBody {
  std::string& body;
  std::size_t maxBytes;
  bool tooLarge = false;
};

std::size_t KeepBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* state = static_cast<MemoryBody*>(user);
  std::size_t bytes = size * count;
  // Returning fewer bytes than offered makes libcurl fail the transfer. The chunk that would pass
  // the limit is refused whole; a body of exactly `maxBytes` still fits.
  if (state->body.size() + bytes > state->maxBytes) {
    state->tooLarge = true;
    return 0;
  }
  state->body.append(data, bytes);
  return bytes;
}

}  // namespace

void WatchTransfer(CURL* curl, TransferWatch& watch) {
  watch.started = std::chrono::steady_clock::now();
  watch.overDeadline = false;
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, TellProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &watch);
  // libcurl leaves progress calls off by default; without this line neither the deadline nor a
  // cancellation would take effect.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
}

// The order decides: a transfer cut after its headers is judged by its status first, so a cut 404
// is kNotFound, while a cut 200 reaches the last line and is kNoAnswer.
TransferFailure FailureOf(CURLcode result, long status, const TransferWatch& watch) {
  if (result == CURLE_ABORTED_BY_CALLBACK) {
    return watch.overDeadline ? TransferFailure::kTooSlow : TransferFailure::kCancelled;
  }
  if (result != CURLE_OK && status == 0) return TransferFailure::kNoAnswer;
  if (status == 404 || status == 410) return TransferFailure::kNotFound;
  if (status < 200 || status > 299) return TransferFailure::kServerError;
  return result == CURLE_OK ? TransferFailure::kNone : TransferFailure::kNoAnswer;
}

FetchedBody FetchToMemory(const std::string& url, const std::string& agent,
                          const FetchLimits& limits, const TransferProgress& progress) {
  FetchedBody fetched;
  CurlEasy curl = NewTransfer(url, agent);
  if (!curl) {
    fetched.failure = TransferFailure::kNoAnswer;
    return fetched;
  }
  // Holds a reference to `fetched.body`, so KeepBody appends straight into the result.
  MemoryBody state{fetched.body, limits.maxBytes};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, limits.connectSeconds);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, limits.stallSeconds);
  curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, KeepBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &state);
  TransferWatch watch{progress, limits.deadline, {}};
  WatchTransfer(c, watch);
  CURLcode result = curl_easy_perform(c);
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &fetched.status);
  // An oversized body is kNoAnswer whatever its status, so `tooLarge` is asked before FailureOf.
  fetched.failure =
      state.tooLarge ? TransferFailure::kNoAnswer : FailureOf(result, fetched.status, watch);
  if (fetched.failure != TransferFailure::kNone) fetched.body.clear();
  return fetched;
}

}  // namespace mv
