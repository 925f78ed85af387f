#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace mv::testing {

// A test server of tests/peers/ written in Python, on a free port of 127.0.0.1: it prints its
// port, then serves until stopped by its process id (or until the test that started it dies).
class PythonPeer {
 public:
  // `script` below tests/peers/, then its arguments.
  PythonPeer(const std::string& script, const std::vector<std::string>& arguments) {
    std::vector<std::string> words = {"python3",
                                      std::string(MV_SOURCE_DIR) + "/tests/peers/" + script};
    words.insert(words.end(), arguments.begin(), arguments.end());
    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("pipe");
    m_pid = ::fork();
    if (m_pid == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      ::dup2(out[1], STDOUT_FILENO);
      ::close(out[0]);
      ::close(out[1]);
      std::vector<char*> argv;
      for (auto& word : words) argv.push_back(word.data());
      argv.push_back(nullptr);
      ::execvp("python3", argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    FILE* port = ::fdopen(out[0], "r");
    const bool started = m_pid > 0 && port != nullptr && std::fscanf(port, "%d", &m_port) == 1;
    if (port != nullptr) std::fclose(port);
    if (!started) {
      Stop();
      throw std::runtime_error(script + " did not start");
    }
  }
  ~PythonPeer() { Stop(); }
  PythonPeer(const PythonPeer&) = delete;
  PythonPeer& operator=(const PythonPeer&) = delete;

  int port() const { return m_port; }
  std::string address() const { return "http://127.0.0.1:" + std::to_string(m_port); }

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
