#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "playback/audio_library.h"

namespace mv::test {

// tests/peers/icy_server.py on a free port of 127.0.0.1, stopped by its PID.
class IcyServer {
 public:
  explicit IcyServer(std::vector<std::string> options = {});
  ~IcyServer();
  IcyServer(const IcyServer&) = delete;
  IcyServer& operator=(const IcyServer&) = delete;

  std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/stream"; }

 private:
  pid_t m_pid = -1;
  int m_port = 0;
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
