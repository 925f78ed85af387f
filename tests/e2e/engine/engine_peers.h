#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "playback/audio_library.h"

namespace mv::test {

// A server of tests/peers/ (a Python script that prints its port) on a free port of 127.0.0.1,
// stopped by its PID.
class ScriptServer {
 public:
  ScriptServer(const std::string& script, std::vector<std::string> options);
  ~ScriptServer();
  ScriptServer(const ScriptServer&) = delete;
  ScriptServer& operator=(const ScriptServer&) = delete;

  std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/stream"; }

 private:
  pid_t m_pid = -1;
  int m_port = 0;
};

// tests/peers/icy_server.py.
class IcyServer : public ScriptServer {
 public:
  explicit IcyServer(std::vector<std::string> options = {})
      : ScriptServer("icy_server.py", std::move(options)) {}
};

// tests/peers/hostile_server.py in one of its modes.
class HostileServer : public ScriptServer {
 public:
  explicit HostileServer(const std::string& mode)
      : ScriptServer("hostile_server.py", {"--mode", mode}) {}
};

// A socket that listens on 127.0.0.1 and never accepts: connections succeed, nothing answers.
class SilentListener {
 public:
  SilentListener();
  ~SilentListener();
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;

  std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }

 private:
  int m_socket = -1;
  int m_port = 0;
};

// A port of 127.0.0.1 with nothing listening on it.
int ClosedPort();

// The engine set up as the program's start-up does, with network values a test can shorten.
struct EngineSetup {
  int device = 0;
  std::uint32_t netBufferMs = 1000;
  std::uint32_t timeoutMs = 3000;
};
std::unique_ptr<AudioLibrary> StartEngine(const EngineSetup& setup = {});

constexpr std::uint32_t kOpeningFlags = BASS_STREAM_BLOCK | BASS_STREAM_STATUS | BASS_STREAM_AUTOFREE;

// Polls `done` every 20 ms; true when it held within `atMost`.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds atMost);

}  // namespace mv::test
