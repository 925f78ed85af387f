#pragma once

#include <unistd.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/curl_transfer.h"
#include "python_peer.h"

namespace mv::testing {

// tests/peers/directory_server.py on a free port of 127.0.0.1: the open radio directory's API
// with a few hundred Turkish stations and their logos. The first path segment of a base address
// picks how it answers (ok, empty, 500, cut, html, stall, trickle, endless). Stopped by its
// process id.
class DirectoryStandIn {
 public:
  DirectoryStandIn() : m_peer("directory_server.py", {}) {}

  // The host and port clients ask.
  std::string host() const { return "127.0.0.1:" + std::to_string(m_peer.port()); }

  // The base address of one way of answering.
  std::string base(const std::string& mode = "ok") const { return m_peer.address() + "/" + mode; }

  // Every request so far but these looks, as {"path": ..., "agent": ...}.
  nlohmann::json Requests() const {
    FetchedBody got = FetchToMemory(m_peer.address() + "/_requests", "test", FetchLimits{});
    return nlohmann::json::parse(got.body);
  }
  // The request paths that start with `prefix`.
  std::vector<std::string> Paths(const std::string& prefix) const {
    std::vector<std::string> paths;
    for (const auto& request : Requests()) {
      std::string path = request["path"];
      if (path.rfind(prefix, 0) == 0) paths.push_back(path);
    }
    return paths;
  }

  // The stations the search answers (without hidebroken) to a client of `host`, whose
  // favicons name that host, as written by the stand-in itself.
  static nlohmann::json Stations(const std::string& host = "127.0.0.1") {
    char name[] = "/tmp/mv-directory-XXXXXX";
    int fd = ::mkstemp(name);
    ::close(fd);
    std::string command = "python3 '" + std::string(MV_SOURCE_DIR) +
                          "/tests/peers/directory_server.py' --dump " + name + " --host " + host;
    if (std::system(command.c_str()) != 0) throw std::runtime_error("no station dump");
    FILE* in = std::fopen(name, "rb");
    nlohmann::json stations = nlohmann::json::parse(in);
    std::fclose(in);
    ::unlink(name);
    return stations;
  }

 private:
  PythonPeer m_peer;
};

}  // namespace mv::testing
