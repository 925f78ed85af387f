#pragma once

#include <curl/curl.h>

#include <memory>
#include <string>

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

// An easy handle for `url` as every request of the program is set up: http and https only, for
// redirects too (at most kMaxRedirects), no signals (requests run on many threads), the user
// agent. Null when libcurl has no memory.
CurlEasy NewTransfer(const std::string& url, const std::string& agent = ProgramUserAgent());

}  // namespace mv
