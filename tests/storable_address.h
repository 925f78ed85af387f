#pragma once

#include <stdexcept>
#include <string>

#include "catalogue/scrambler.h"
#include "lang/cp1254.h"

namespace mv::testing {

// The address of a loopback server spelled so that its scrambled form holds no zero byte: a
// station table keeps a text only up to its first zero byte, and which byte scrambles to zero
// depends on every byte before it, so the host is respelled until none does. About one port in
// sixteen needs it. Throws when no spelling survives.
inline std::string StorableAddress(const std::string& url) {
  const std::string loopback = "127.0.0.1";
  std::size_t host = url.find(loopback);
  for (const char* spelling : {"127.0.0.1", "127.1", "localhost", "127.0.1", "2130706433"}) {
    std::string address = url;
    if (host != std::string::npos) {
      address.replace(host, loopback.size(), spelling);
    }
    if (ScrambleText(Utf8ToCp1254(address), ScrambleKeys{}).find('\0') == std::string::npos) {
      return address;
    }
  }
  throw std::runtime_error("no spelling of " + url + " survives the station table");
}

}  // namespace mv::testing
