#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <curl/curl.h>

namespace mv::engine {

// The final answer's status line and header lines, as received without CR LF.
struct HttpAnswer {
  long code = 0;
  std::vector<std::string> lines;
  std::string contentType;
  std::string url;  // after redirects
  std::size_t metaint = 0;

  bool IsIcy() const { return !lines.empty() && lines.front().rfind("ICY", 0) == 0; }
};

// How a transfer ended.
enum class HttpEnd {
  Closed,      // the server closed the connection of an answer of unknown length
  Complete,    // an answer of a known length arrived whole
  Refused,     // connection, resolution, TLS or status failure; see `error`
  TimedOut,    // no connection or no byte within the time-out
  Stopped,     // the stop flag was set
  Abandoned,   // a callback asked to end it
};

struct HttpResult {
  HttpEnd end;
  int error = 0;    // BASS_ERROR_* for Refused and TimedOut
  long code = 0;    // the HTTP status, when one came
};

// One HTTP(S) GET of a stream with `Icy-MetaData: 1`, "ICY 200 OK" accepted, redirects
// followed between http and https only. Runs on the calling thread; Wake (any thread) cuts
// every wait short once the stop flag is set.
class HttpConnection {
 public:
  struct Events {
    // The final answer's headers, status 2xx; false ends the transfer.
    std::function<bool(const HttpAnswer&)> onAnswer;
    // Body bytes in the order received; may block; false ends the transfer.
    std::function<bool(const std::uint8_t* data, std::size_t size)> onBody;
  };

  HttpConnection(const std::atomic<bool>& stop, int timeoutMs);
  ~HttpConnection();
  HttpConnection(const HttpConnection&) = delete;
  HttpConnection& operator=(const HttpConnection&) = delete;

  HttpResult Run(const std::string& url, Events events);
  void Wake();

 private:
  struct Transfer;
  static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user);
  static std::size_t OnWrite(char* data, std::size_t size, std::size_t count, void* user);

  const std::atomic<bool>& m_stop;
  int m_timeoutMs;
  CURLM* m_multi;
};

// `relative` resolved against `base` (an address named by a playlist), or "" when it is not a
// valid address.
std::string ResolveAddress(const std::string& base, const std::string& relative);

}  // namespace mv::engine
