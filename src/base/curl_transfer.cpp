#include "base/curl_transfer.h"

#include <unistd.h>

#include <climits>

namespace mv {

std::string AgentName(const std::string& executablePath) {
  return executablePath.substr(executablePath.find_last_of('/') + 1);
}

const std::string& ProgramUserAgent() {
  static const std::string agent = [] {
    char path[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? AgentName(std::string(path, static_cast<std::size_t>(n)))
                 : std::string("melodivanta");
  }();
  return agent;
}

CurlEasy NewTransfer(const std::string& url, const std::string& agent) {
  CurlEasy curl(curl_easy_init());
  if (!curl) return curl;
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_USERAGENT, agent.c_str());
  return curl;
}

}  // namespace mv
