/*
 * Posts listens to the server with the user's token and sorts each answer into a SubmitOutcome.
 * MakeListenBrainzSubmitter checks the token and the server before it builds the submitter. Submit
 * blocks its caller: it sets up a new transfer, with the header list and multi handle shared by
 * all calls, and Perform drives it to its end. Cancel may come from another thread meanwhile; its
 * flag is never cleared, so every later Submit answers kCancelled too.
 */
#include "integrations/listenbrainz_submitter.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <atomic>
#include <charconv>

#include "base/curl_transfer.h"
#include "base/log.h"
#include "lang/text_util.h"

namespace mv {
namespace {

constexpr std::string_view kTag = "listenbrainz";

struct CurlMultiDeleter {
  void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct CurlListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// The scheme and host of an address, lower-cased; the host without brackets or port.
std::pair<std::string, std::string> SchemeAndHost(const std::string& address) {
  const auto colon = address.find("://");
  if (colon == std::string::npos) return {};
  std::string scheme = AsciiToLower(address.substr(0, colon));
  std::string rest = address.substr(colon + 3);
  // Path, query and fragment go first, so that an '@' or ':' in them is not taken for part of the
  // host.
  rest = rest.substr(0, rest.find_first_of("/?#"));
  rest = rest.substr(rest.find('@') == std::string::npos ? 0 : rest.find('@') + 1);
  std::string host;
  if (!rest.empty() && rest.front() == '[') {
    // For "[::1]:8100" the bracket closes at 4, so three characters from 1 give "::1". Without a
    // closing bracket the host is empty, which ServerTakesToken refuses.
    host = rest.substr(1, rest.find(']') == std::string::npos ? 0 : rest.find(']') - 1);
  } else {
    host = rest.substr(0, rest.find(':'));
  }
  return {scheme, AsciiToLower(host)};
}

// Reads the number at the start of a header value. from_chars skips no blanks, so they are removed
// first; what follows the digits is ignored, since the line still has its CR LF: " 10\r\n" gives
// 10. A Retry-After given as a date starts with a letter and gives nullopt.
std::optional<long> Number(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  long value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || value < 0) return std::nullopt;
  return value;
}

struct Headers {
  std::optional<long> remaining;
  std::optional<long> resetIn;
  std::optional<long> retryAfter;
};

// libcurl calls this for each header line, which is not zero-terminated. Any return value other
// than the full length would abort the transfer.
std::size_t KeepHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto& headers = *static_cast<Headers*>(user);
  const std::string_view line(data, size * count);
  const auto colon = line.find(':');
  // A status line starts a new block of headers, as after an interim 100 answer; only the last
  // block's values count.
  if (line.starts_with("HTTP/")) headers = {};
  if (colon == std::string_view::npos) return size * count;
  const std::string_view name = line.substr(0, colon);
  const std::string_view value = line.substr(colon + 1);
  if (EqualsIgnoringAsciiCase(name, "X-RateLimit-Remaining")) headers.remaining = Number(value);
  if (EqualsIgnoringAsciiCase(name, "X-RateLimit-Reset-In")) headers.resetIn = Number(value);
  if (EqualsIgnoringAsciiCase(name, "Retry-After")) headers.retryAfter = Number(value);
  return size * count;
}

// Without a write function libcurl would print the body to standard output.
std::size_t DropBody(char*, std::size_t size, std::size_t count, void*) {
  return size * count;
}

// The order matters: 429, 401 and 403 must be picked out before the general 4xx test. What is
// left, such as 3xx and 5xx, counts as no answer.
SubmitOutcome OutcomeOf(CURLcode result, long status) {
  if (result != CURLE_OK || status == 0) return SubmitOutcome::kNoAnswer;
  if (status >= 200 && status <= 299) return SubmitOutcome::kAccepted;
  if (status == 429) return SubmitOutcome::kRateLimited;
  if (status == 401 || status == 403) return SubmitOutcome::kTokenRefused;
  if (status >= 400 && status <= 499) return SubmitOutcome::kRejected;
  return SubmitOutcome::kNoAnswer;
}

class HttpListenSubmitter final : public ListenSubmitter {
 public:
  HttpListenSubmitter(std::string address, const std::string& token)
      : m_address(std::move(address)), m_multi(curl_multi_init()) {
    curl_slist* list = curl_slist_append(nullptr, "Content-Type: application/json");
    // A failed append returns null and leaves the old list as it was, so that list is freed here;
    // a successful one returns the head of the whole list, which m_headers then owns alone.
    // Without headers Submit sends nothing.
    curl_slist* both = list == nullptr
                           ? nullptr
                           : curl_slist_append(list, ("Authorization: Token " + token).c_str());
    if (both == nullptr) curl_slist_free_all(list);
    m_headers.reset(both);
  }

  SubmitAnswer Submit(const std::string& body) override {
    SubmitAnswer answer;
    if (m_cancelled.load()) {
      answer.outcome = SubmitOutcome::kCancelled;
      return answer;
    }
    CurlEasy curl = NewTransfer(m_address);
    if (!curl || !m_multi || !m_headers) return answer;
    CURL* c = curl.get();
    Headers headers;
    // The listens and the token are not sent on to an address a redirect names; a 3xx answer ends
    // as kNoAnswer.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, m_headers.get());
    // libcurl keeps only the pointer, so body must live until Perform returns.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    // Ten seconds to connect, thirty for the whole transfer.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 30L);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, KeepHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &headers);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, DropBody);
    CURLcode result = Perform(c);
    if (result == CURLE_ABORTED_BY_CALLBACK) {
      answer.outcome = SubmitOutcome::kCancelled;
      return answer;
    }
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &answer.status);
    answer.outcome = OutcomeOf(result, answer.status);
    answer.remaining = headers.remaining;
    answer.resetInSeconds = headers.resetIn;
    // Retry-After stands in only for a 429 without a readable X-RateLimit-Reset-In.
    if (!answer.resetInSeconds && answer.outcome == SubmitOutcome::kRateLimited) {
      answer.resetInSeconds = headers.retryAfter;
    }
    if (answer.outcome == SubmitOutcome::kNoAnswer) {
      LogDebug(kTag, "no answer from " + AddressForLog(m_address) + ": " +
                         (result != CURLE_OK ? curl_easy_strerror(result)
                                             : "status " + std::to_string(answer.status)));
    }
    return answer;
  }

  void Cancel() override {
    // The flag is set before the wakeup, so the woken loop sees it. A wakeup that comes just
    // before the poll makes that poll return at once.
    m_cancelled.store(true);
    if (m_multi) curl_multi_wakeup(m_multi.get());
  }

 private:
  // The transfer on the multi handle, so that Cancel ends it at once rather than at libcurl's
  // next progress call.
  CURLcode Perform(CURL* c) {
    CURLM* multi = m_multi.get();
    curl_multi_add_handle(multi, c);
    CURLcode result = CURLE_OK;
    int running = 1;
    while (running > 0) {
      if (m_cancelled.load()) {
        result = CURLE_ABORTED_BY_CALLBACK;
        break;
      }
      if (curl_multi_perform(multi, &running) != CURLM_OK) {
        result = CURLE_FAILED_INIT;
        break;
      }
      // Sleeps until the sockets have work, Cancel wakes it or a second has passed.
      if (running > 0) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // CURLM_OK says only that the multi handle works; how the transfer itself ended comes in its
    // DONE message.
    if (result == CURLE_OK) {
      int left = 0;
      while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == c)
          result = message->data.result;
      }
    }
    // Done on every way out of the loop: Submit frees the easy handle afterwards, and the multi
    // handle serves the next call.
    curl_multi_remove_handle(multi, c);
    return result;
  }

  std::string m_address;
  std::unique_ptr<CURLM, CurlMultiDeleter> m_multi;
  // The token lives here only, in the header list libcurl sends.
  std::unique_ptr<curl_slist, CurlListDeleter> m_headers;
  std::atomic<bool> m_cancelled{false};
};

}  // namespace

bool ServerTakesToken(const std::string& server) {
  const auto [scheme, host] = SchemeAndHost(server);
  if (host.empty()) return false;
  if (scheme == "https") return true;
  if (scheme != "http") return false;
  in_addr address{};
  if (::inet_pton(AF_INET, host.c_str(), &address) == 1)
    return (ntohl(address.s_addr) >> 24) == 127;
  return host == "localhost" || host == "::1";
}

std::unique_ptr<ListenSubmitter> MakeListenBrainzSubmitter(const std::string& server,
                                                           const std::string& token) {
  for (char c : token) {
    // A CR or LF would end the Authorization line and begin another header. The cast keeps bytes
    // from 0x80 up from counting as negative where char is signed.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      LogWarning(kTag, "the token holds a control character, which no header can carry");
      return nullptr;
    }
  }
  if (!ServerTakesToken(server)) {
    LogWarning(kTag, "the token is not sent to " + AddressForLog(server) +
                         ": only an https address (or http on this machine) may have it");
    return nullptr;
  }
  // Slashes at the end are dropped so that the path added below does not begin with two.
  std::string address = server;
  while (!address.empty() && address.back() == '/') address.pop_back();
  return std::make_unique<HttpListenSubmitter>(address + "/1/submit-listens", token);
}

}  // namespace mv
