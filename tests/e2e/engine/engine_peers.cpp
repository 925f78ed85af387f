/*
 * Gives the engine tests their local peers and a configured engine to point at them. A script
 * server runs as a child process that reports its port through a pipe, and its constructor blocks
 * until that number arrives, so its URL is usable as soon as the object exists. The listener and
 * the closed port share one bound-socket helper: the first keeps the socket open, the second
 * closes it at once and keeps only the number.
 */
#include "e2e/engine/engine_peers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <thread>

#include "playback/engine/audio_engine.h"

extern char** environ;

namespace mv::test {
namespace {

// The zeroed address leaves the port at 0, which makes the kernel pick a free one; getsockname
// then reads the choice back into `port`. The caller owns the returned descriptor.
int BoundSocket(int& port) {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    throw std::runtime_error("cannot bind a socket on 127.0.0.1");
  }
  socklen_t length = sizeof address;
  getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
  port = ntohs(address.sin_port);
  return s;
}

}  // namespace

ScriptServer::ScriptServer(const std::string& script, std::vector<std::string> options) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) {
    throw std::runtime_error("pipe");
  }
  std::vector<std::string> words = {"python3",
                                    std::string(MV_SOURCE_DIR) + "/tests/peers/" + script};
  words.insert(words.end(), options.begin(), options.end());
  std::vector<char*> argv;
  // argv holds pointers into the strings of `words`, so `words` must not be changed or destroyed
  // before the spawn call returns.
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  int spawned = posix_spawnp(&m_pid, "python3", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its copy of the write end: otherwise a child that exits without printing
  // would never cause an end of file, and the fscanf below would block forever.
  close(pipeFds[1]);
  if (spawned != 0) {
    close(pipeFds[0]);
    throw std::runtime_error("cannot start " + script);
  }
  // The server prints its port once it listens (after making its MP3 on a first run).
  FILE* out = fdopen(pipeFds[0], "r");
  if (!out || std::fscanf(out, "%d", &m_port) != 1) {
    if (out) {
      std::fclose(out);
    }
    throw std::runtime_error(script + " did not start");
  }
  std::fclose(out);
}

ScriptServer::~ScriptServer() {
  if (m_pid > 0) {
    kill(m_pid, SIGKILL);
    // Reaps the killed child, which would otherwise stay a zombie until the test process ends.
    waitpid(m_pid, nullptr, 0);
  }
}

SilentListener::SilentListener() {
  m_socket = BoundSocket(m_port);
  listen(m_socket, 16);
}

SilentListener::~SilentListener() { close(m_socket); }

int ClosedPort() {
  int port = 0;
  // The socket was bound but never listened, so a connection to this port is refused as long as no
  // other process takes it.
  close(BoundSocket(port));
  return port;
}

std::unique_ptr<AudioLibrary> StartEngine(const EngineSetup& setup) {
  auto audio = CreateAudioEngine();
  if (!audio->Init(setup.device, 44100, 0, nullptr)) {
    throw std::runtime_error("Init failed: " + std::to_string(audio->ErrorGetCode()));
  }
  audio->SetConfig(BASS_CONFIG_NET_PLAYLIST, 1);
  audio->SetConfig(BASS_CONFIG_BUFFER, 500);
  audio->SetConfig(BASS_CONFIG_NET_BUFFER, setup.netBufferMs);
  audio->SetConfig(BASS_CONFIG_NET_PREBUF, 100);
  audio->SetConfig(BASS_CONFIG_NET_TIMEOUT, setup.timeoutMs);
  audio->SetConfig(BASS_CONFIG_UPDATETHREADS, 4);
  return audio;
}

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds atMost) {
  auto deadline = std::chrono::steady_clock::now() + atMost;
  // The condition is tested before the deadline, so one that already holds succeeds even with a
  // zero limit, and it gets one more try after the last sleep.
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace mv::test
