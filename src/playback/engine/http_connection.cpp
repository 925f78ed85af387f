#include "playback/engine/http_connection.h"

#include <algorithm>
#include <cctype>
#include <chrono>

#include <sys/socket.h>

#include "base/curl_transfer.h"
#include "playback/audio_library.h"

namespace mv::engine {
namespace {

using Clock = std::chrono::steady_clock;

// Far below the 1 kB/s of an 8 kbit/s stream, which the download keeps up with even while the
// buffer is full (the writer then waits at the pace of playback).
constexpr long kLowSpeedBytesPerSecond = 256;

// What libcurl reads at once; also the largest low-water mark.
constexpr int kReadBytes = 16384;

// Once a stream flows, its socket wakes the network thread per a quarter second of its bytes
// rather than per packet. The rate is measured over windows of two seconds, the first one left
// out: it holds the server's opening burst. A close or a reset wakes the thread whatever the
// mark; a mark still unreached after a second of quiet is dropped, so the silence time-out
// counts from the last byte the server sent.
constexpr auto kRateWindow = std::chrono::seconds(2);
constexpr double kWakesPerSecond = 4;
constexpr auto kQuietDropsMark = std::chrono::seconds(1);

struct ListFree {
  void operator()(curl_slist* p) const { curl_slist_free_all(p); }
};
struct UrlCleanup {
  void operator()(CURLU* p) const { curl_url_cleanup(p); }
};

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  std::size_t n = std::char_traits<char>::length(prefix);
  return text.size() >= n && std::equal(prefix, prefix + n, text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

int ErrorOf(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return BASS_ERROR_NONET;
    case CURLE_OPERATION_TIMEDOUT: return BASS_ERROR_TIMEOUT;
    default: return BASS_ERROR_FILEOPEN;
  }
}

}  // namespace

struct HttpConnection::Transfer {
  CURL* easy;
  Events events;
  HttpAnswer answer;
  bool answered = false;
  bool abandoned = false;
  Clock::time_point lastByte = Clock::now();
  // The receive low-water mark, in bytes; 1 is the socket's default.
  int mark = 1;
  int windows = 0;
  Clock::time_point windowStart{};
  std::size_t windowBytes = 0;

  // The connection's socket, known when this transfer opened it (libcurl tells the active one
  // only once a transfer is done).
  curl_socket_t socket = CURL_SOCKET_BAD;

  static int OnSocket(void* user, curl_socket_t opened, curlsocktype purpose) {
    if (purpose == CURLSOCKTYPE_IPCXN) {
      static_cast<Transfer*>(user)->socket = opened;
    }
    return CURL_SOCKOPT_OK;
  }

  bool SetSocketMark(int bytes) {
    return socket != CURL_SOCKET_BAD &&
           setsockopt(socket, SOL_SOCKET, SO_RCVLOWAT, &bytes, sizeof bytes) == 0;
  }

  void RaiseMark(int bytes) {
    if (bytes == mark || !SetSocketMark(bytes)) {
      return;
    }
    if (mark == 1) {
      // A connection left with a mark would hold back a later answer's first bytes.
      curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    }
    mark = bytes;
  }

  // Also when the socket is gone: nothing is held back then.
  void DropMark() {
    SetSocketMark(1);
    mark = 1;
  }

  // Counts the bytes of each window and sets the mark from the last one's rate.
  void Pace(std::size_t bytes, Clock::time_point now) {
    if (windowStart == Clock::time_point{}) {
      windowStart = now;
    }
    windowBytes += bytes;
    auto took = now - windowStart;
    if (took < kRateWindow) {
      return;
    }
    if (++windows > 1) {
      double rate = static_cast<double>(windowBytes) / std::chrono::duration<double>(took).count();
      RaiseMark(std::clamp(static_cast<int>(rate / kWakesPerSecond), 1, kReadBytes));
    }
    windowStart = now;
    windowBytes = 0;
  }
};

HttpConnection::HttpConnection(const std::atomic<bool>& stop, int timeoutMs)
    : m_stop(stop), m_timeoutMs(timeoutMs), m_multi(curl_multi_init()) {}

HttpConnection::~HttpConnection() { curl_multi_cleanup(m_multi); }

void HttpConnection::Wake() { curl_multi_wakeup(m_multi); }

std::size_t HttpConnection::OnHeader(char* data, std::size_t size, std::size_t count,
                                     void* user) {
  auto* t = static_cast<Transfer*>(user);
  std::size_t n = size * count;
  t->lastByte = Clock::now();
  std::string line(data, n);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
    line.pop_back();
  }
  // Each answer of a redirect chain starts with its status line.
  if (line.rfind("HTTP/", 0) == 0 || line.rfind("ICY ", 0) == 0) {
    t->answer.lines.clear();
    t->answer.metaint = 0;
  }
  if (!line.empty()) {
    if (StartsWithNoCase(line, "icy-metaint:")) {
      t->answer.metaint = static_cast<std::size_t>(std::strtoul(line.c_str() + 12, nullptr, 10));
    }
    t->answer.lines.push_back(std::move(line));
    return n;
  }
  long code = 0;
  curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &code);
  if (code >= 300 && code < 400) {
    // libcurl follows it, perhaps on a connection it keeps from before.
    t->socket = CURL_SOCKET_BAD;
    return n;
  }
  t->answer.code = code;
  if (code < 200 || code >= 300) {
    return 0;
  }
  char* type = nullptr;
  curl_easy_getinfo(t->easy, CURLINFO_CONTENT_TYPE, &type);
  t->answer.contentType = type ? type : "";
  char* url = nullptr;
  curl_easy_getinfo(t->easy, CURLINFO_EFFECTIVE_URL, &url);
  t->answer.url = url ? url : "";
  t->answered = true;
  if (!t->events.onAnswer(t->answer)) {
    t->abandoned = true;
    return 0;
  }
  return n;
}

std::size_t HttpConnection::OnWrite(char* data, std::size_t size, std::size_t count,
                                    void* user) {
  auto* t = static_cast<Transfer*>(user);
  std::size_t n = size * count;
  bool go_on = t->events.onBody(reinterpret_cast<const std::uint8_t*>(data), n);
  // Time spent waiting for room in the buffer is not the server's silence.
  t->lastByte = Clock::now();
  t->Pace(n, t->lastByte);
  if (!go_on) {
    t->abandoned = true;
    return 0;
  }
  return n;
}

HttpResult HttpConnection::Run(const std::string& url, Events events) {
  CurlEasy easy = NewTransfer(url);
  if (!easy || !m_multi) {
    return {HttpEnd::Refused, BASS_ERROR_MEM};
  }
  Transfer t{easy.get(), std::move(events), {}};
  std::unique_ptr<curl_slist, ListFree> headers(curl_slist_append(nullptr, "Icy-MetaData: 1"));
  std::unique_ptr<curl_slist, ListFree> aliases(curl_slist_append(nullptr, "ICY 200 OK"));
  CURL* e = easy.get();
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(e, CURLOPT_HTTP200ALIASES, aliases.get());
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_timeoutMs));
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &HttpConnection::OnHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &HttpConnection::OnWrite);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(e, CURLOPT_SOCKOPTFUNCTION, &Transfer::OnSocket);
  curl_easy_setopt(e, CURLOPT_SOCKOPTDATA, &t);
  curl_easy_setopt(e, CURLOPT_BUFFERSIZE, static_cast<long>(kReadBytes));
  // A server that trickles (a byte every few seconds) never trips the silence time-out: a
  // transfer slower than any stream's bit rate for as long as an opening may take ends.
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytesPerSecond);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>(kOpeningDeadline.count()));

  curl_multi_add_handle(m_multi, e);
  HttpResult result{HttpEnd::Closed};
  const auto timeout = std::chrono::milliseconds(m_timeoutMs);
  while (true) {
    int running = 0;
    curl_multi_perform(m_multi, &running);
    if (m_stop.load()) {
      result = {HttpEnd::Stopped};
      break;
    }
    if (running == 0) {
      int left = 0;
      CURLcode code = CURLE_OK;
      while (CURLMsg* msg = curl_multi_info_read(m_multi, &left)) {
        if (msg->msg == CURLMSG_DONE) {
          code = msg->data.result;
        }
      }
      if (t.abandoned) {
        result = {HttpEnd::Abandoned};
      } else if (code == CURLE_OK) {
        curl_off_t length = -1;
        curl_easy_getinfo(e, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        result = {length >= 0 ? HttpEnd::Complete : HttpEnd::Closed};
      } else if (code == CURLE_OPERATION_TIMEDOUT) {
        result = {HttpEnd::TimedOut, BASS_ERROR_TIMEOUT};
      } else {
        result = {HttpEnd::Refused, ErrorOf(code)};
      }
      break;
    }
    auto silent = Clock::now() - t.lastByte;
    if (silent >= timeout) {
      result = {HttpEnd::TimedOut, BASS_ERROR_TIMEOUT};
      break;
    }
    if (t.mark > 1 && silent >= kQuietDropsMark) {
      t.DropMark();
    }
    // Sleeps until the silence would time out, or until the mark is due to be dropped: data,
    // Stop (through Wake) and libcurl's own timers end the wait earlier.
    auto until = t.mark > 1 ? std::min<Clock::duration>(timeout, kQuietDropsMark) : timeout;
    auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::max<Clock::duration>(until - silent, Clock::duration::zero()));
    curl_multi_poll(m_multi, nullptr, 0, static_cast<int>(wait.count() + 1), nullptr);
  }
  result.code = t.answer.code;
  if (result.end == HttpEnd::Refused && t.answer.code != 0 && !t.answered) {
    result.error = BASS_ERROR_FILEOPEN;
  }
  curl_multi_remove_handle(m_multi, e);
  return result;
}

std::string ResolveAddress(const std::string& base, const std::string& relative) {
  std::unique_ptr<CURLU, UrlCleanup> u(curl_url());
  if (!u || curl_url_set(u.get(), CURLUPART_URL, base.c_str(), 0) != CURLUE_OK ||
      curl_url_set(u.get(), CURLUPART_URL, relative.c_str(), CURLU_NON_SUPPORT_SCHEME) !=
          CURLUE_OK) {
    return "";
  }
  char* full = nullptr;
  if (curl_url_get(u.get(), CURLUPART_URL, &full, 0) != CURLUE_OK) {
    return "";
  }
  std::string resolved(full);
  curl_free(full);
  return resolved;
}

}  // namespace mv::engine
