#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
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

// tests/peers/sound_server.py: a PulseAudio ("pulse") or PipeWire ("pipewire") of its own with
// a null sink, on a socket in its folder; stopped when this ends.
class SoundServer {
 public:
  explicit SoundServer(const std::string& kind);
  ~SoundServer();
  SoundServer(const SoundServer&) = delete;
  SoundServer& operator=(const SoundServer&) = delete;

  // What PULSE_SERVER names to reach it.
  const std::string& Address() const { return m_address; }
  // The null sink's monitor source.
  const std::string& Monitor() const { return m_monitor; }
  // One of the script's commands ("crash", "start", "sink NAME"); true once done.
  bool Command(const std::string& line);

 private:
  pid_t m_pid = -1;
  FILE* m_commands = nullptr;
  FILE* m_answers = nullptr;
  std::string m_address;
  std::string m_monitor;
};

// Records a source of a sound server (parec) and notes when it was last loud.
class SourceListener {
 public:
  using Clock = std::chrono::steady_clock;

  SourceListener(const std::string& server, const std::string& source);
  ~SourceListener();
  SourceListener(const SourceListener&) = delete;
  SourceListener& operator=(const SourceListener&) = delete;

  // True when something loud is heard, from now on, within `atMost`.
  bool Hears(std::chrono::milliseconds atMost);
  // When the last loud stretch (10 ms) was heard; Clock's epoch when none was.
  Clock::time_point LastLoud();

 private:
  void Read(int fd);

  pid_t m_pid = -1;
  std::thread m_reader;
  std::mutex m_mutex;
  // -- Protected by m_mutex.
  Clock::time_point m_lastLoud{};
};

// Whether a thread of this process has a name that starts with `prefix`; whether one starts
// within a second (a new thread names itself once it runs); whether every such thread is gone
// within five (a device may be closed in the background).
bool ThreadRuns(const std::string& prefix);
bool ThreadStarts(const std::string& prefix);
bool ThreadEnds(const std::string& prefix);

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
