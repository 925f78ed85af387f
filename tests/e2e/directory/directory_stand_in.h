#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/curl_transfer.h"

namespace mv::testing {

// tests/peers/directory_server.py on a free port of 127.0.0.1: the open radio directory's API
// with a few hundred Turkish stations and their logos. The first path segment of a base address
// picks how it answers (ok, empty, 500, cut, html, stall, trickle, endless). Stopped by its process id.
class DirectoryStandIn {
 public:
  DirectoryStandIn() {
    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("pipe");
    m_pid = ::fork();
    if (m_pid == 0) {
      // A test that dies must not leave the server running.
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      ::dup2(out[1], STDOUT_FILENO);
      ::close(out[0]);
      ::close(out[1]);
      std::string script = std::string(MV_SOURCE_DIR) + "/tests/peers/directory_server.py";
      ::execlp("python3", "python3", script.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    FILE* port = ::fdopen(out[0], "r");
    if (port == nullptr || std::fscanf(port, "%d", &m_port) != 1) {
      if (port != nullptr) std::fclose(port);
      Stop();
      throw std::runtime_error("the directory stand-in did not start");
    }
    std::fclose(port);
  }
  ~DirectoryStandIn() { Stop(); }
  DirectoryStandIn(const DirectoryStandIn&) = delete;
  DirectoryStandIn& operator=(const DirectoryStandIn&) = delete;

  // The host and port clients ask.
  std::string host() const { return "127.0.0.1:" + std::to_string(m_port); }

  // The base address of one way of answering.
  std::string base(const std::string& mode = "ok") const {
    return "http://127.0.0.1:" + std::to_string(m_port) + "/" + mode;
  }

  // Every request so far but these looks, as {"path": ..., "agent": ...}.
  nlohmann::json Requests() const {
    FetchedBody got = FetchToMemory("http://127.0.0.1:" + std::to_string(m_port) + "/_requests",
                                    "test", FetchLimits{});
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
  void Stop() {
    if (m_pid > 0) {
      ::kill(m_pid, SIGTERM);
      ::waitpid(m_pid, nullptr, 0);
      m_pid = -1;
    }
  }

  pid_t m_pid = -1;
  int m_port = 0;
};

}  // namespace mv::testing
