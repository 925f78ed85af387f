/*
 * Runs a private nginx for one test in a temporary folder. The constructor writes the web root and
 * the filled-in configuration, opens the permissions and starts the process, returning once the
 * port accepts connections. Tests then use host() for requests and AccessLog() to see what
 * arrived. The destructor ends the process before the folder member goes away.
 */
#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "loopback.h"
#include "temp_folder.h"

namespace mv::testing {

// The service's web server from service/nginx.conf.in, on a free port of 127.0.0.1, serving
// `catalogue` as /radiolist.zip, the test's own extra locations and `files` (path below the web
// root, bytes). Stopped by its process id.
class NginxService {
 public:
  NginxService(const std::string& catalogue, const std::string& extraLocations,
               const std::vector<std::pair<std::string, std::string>>& files = {}) {
    namespace fs = std::filesystem;
    const std::string& run = m_folder.path();
    m_folder.Write("www/radiolist.zip", catalogue);
    // The files have to be written before the permission pass below, or the workers might not be
    // able to read them.
    for (const auto& [path, bytes] : files) m_folder.Write("www/" + path, bytes);
    m_folder.Write("conf.d/test.conf", extraLocations);
    std::ifstream in(std::string(MV_SOURCE_DIR) + "/service/nginx.conf.in");
    std::stringstream text;
    text << in.rdbuf();
    m_port = FreePort();
    std::string config = Replace(Replace(text.str(), "@RUN@", run), "@LISTEN@",
                                 "127.0.0.1:" + std::to_string(m_port));
    m_folder.Write("nginx.conf", config);
    // The workers run as nobody when the tests run as root.
    for (const auto& entry : fs::recursive_directory_iterator(run)) {
      fs::permissions(entry.path(), entry.is_directory() ? fs::perms(0755) : fs::perms(0644));
    }
    // The iterator above visits what is inside the folder but not the folder itself, so it needs
    // its own call.
    fs::permissions(run, fs::perms(0755));
    Start(run);
  }
  // SIGQUIT lets nginx finish its open requests. Waiting for the process keeps it from using the
  // folder while that is removed.
  ~NginxService() {
    if (m_pid > 0) {
      ::kill(m_pid, SIGQUIT);
      ::waitpid(m_pid, nullptr, 0);
    }
  }
  NginxService(const NginxService&) = delete;
  NginxService& operator=(const NginxService&) = delete;

  std::string host() const { return "127.0.0.1:" + std::to_string(m_port); }

  std::string AccessLog() const {
    std::ifstream in(m_folder.path() + "/access.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  // The search goes on behind the inserted text, so a replacement that contains the marker is not
  // expanded again. With "a@RUN@b" and "/t" the match is at 1 and the search resumes at 3, on the
  // "b". `from` must not be empty, or the loop would not end.
  static std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
      text.replace(at, from.size(), to);
    }
    return text;
  }

  // The child becomes nginx, while the parent polls until the port answers, the child ends or ten
  // seconds pass. The configuration must keep nginx in the foreground: if it detached, the watched
  // process would end and count as a failed start.
  void Start(const std::string& run) {
    m_pid = ::fork();
    if (m_pid == 0) {
      // A test that dies (a crash, a time-out) must not leave the server running.
      ::prctl(PR_SET_PDEATHSIG, SIGQUIT);
      std::string error = run + "/error.log";
      std::string config = run + "/nginx.conf";
      ::execlp("nginx", "nginx", "-p", run.c_str(), "-e", error.c_str(), "-c", config.c_str(),
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      // WNOHANG returns 0 while the child runs and its id once it has ended. A failed exec shows
      // up here too, through exit code 127.
      if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
        m_pid = -1;
        throw std::runtime_error("nginx ended at start; see " + run + "/error.log");
      }
      if (Listening()) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    throw std::runtime_error("nginx did not start listening");
  }

  // A successful connection is the sign of readiness; it is closed at once without sending a
  // request.
  bool Listening() const {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(m_port));
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
  }

  TempFolder m_folder;
  int m_port = 0;
  pid_t m_pid = -1;
};

}  // namespace mv::testing
