/*
 * Gives the engine tests real peers on this machine: Python servers and a recorder as child
 * processes, and a socket that accepts nobody. The server constructors block until the child
 * reports on its standard output, and throw when it does not, so a test starts with a peer that is
 * ready. Destructors end the child and reap it, in an order that keeps the waits from hanging. The
 * polling helpers all rest on WaitFor.
 */
#include "e2e/engine/engine_peers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "playback/engine/audio_engine.h"

extern char** environ;

namespace mv::test {
namespace {

// The port in the zeroed address is 0, which lets the kernel pick a free one; getsockname reads it
// back into `port`. The socket is bound but not listening, and the caller has to close it.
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
  // argv points into the strings of `words`, so `words` must not change from here until the spawn.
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
  // With the parent's write end closed, a script that dies before printing gives end of file
  // below; otherwise the read would wait for ever.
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
  // The guard matters: kill with a pid of -1 signals every process the user may signal.
  if (m_pid > 0) {
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
  }
}

SilentListener::SilentListener() {
  m_socket = BoundSocket(m_port);
  // The kernel completes connections into this queue by itself, so clients connect although
  // nothing calls accept.
  listen(m_socket, 16);
}

SilentListener::~SilentListener() { close(m_socket); }

namespace {

// Starts `words` with `extra` added to the environment, its standard input and output on pipes
// when asked for.
pid_t Spawn(std::vector<std::string> words, const std::vector<std::string>& extra, int* in,
            int* out) {
  int toChild[2] = {-1, -1};
  int fromChild[2] = {-1, -1};
  // Close-on-exec keeps these ends out of children started later. A recorder that inherited the
  // write end of a sound server's input would keep that input open, and the server would not see
  // its end. The copies made by dup2 stay open in the child.
  if ((in && pipe2(toChild, O_CLOEXEC) != 0) || (out && pipe2(fromChild, O_CLOEXEC) != 0)) {
    throw std::runtime_error("pipe");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (in) {
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
  }
  if (out) {
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
  }
  std::vector<std::string> environment = extra;
  for (char** entry = environ; *entry; ++entry) {
    std::string text = *entry;
    // The name keeps its "=", so an extra "PULSE_SERVER=x" replaces the inherited "PULSE_SERVER=y"
    // but not a variable whose name is merely longer. Without the removal the child would get both
    // entries.
    std::string name = text.substr(0, text.find('=') + 1);
    bool replaced = false;
    for (const std::string& e : extra) {
      replaced = replaced || e.rfind(name, 0) == 0;
    }
    if (!replaced) {
      environment.push_back(text);
    }
  }
  std::vector<char*> argv;
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);
  // Pointers are taken once `environment` has stopped growing, as a reallocation could leave them
  // dangling.
  std::vector<char*> envp;
  for (std::string& entry : environment) {
    envp.push_back(entry.data());
  }
  envp.push_back(nullptr);
  pid_t pid = -1;
  int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (in) {
    close(toChild[0]);
    *in = toChild[1];
  }
  if (out) {
    close(fromChild[1]);
    *out = fromChild[0];
  }
  if (spawned != 0) {
    throw std::runtime_error("cannot start " + words[0]);
  }
  return pid;
}

// The text of a JSON string field in a one-line object of the script's.
std::string JsonField(const std::string& line, const std::string& name) {
  // Matches exactly one space after the colon and stops at the next quote, without decoding
  // escapes: for the name "server", the line {"server": "abc"} gives abc. A missing field gives an
  // empty string, which SoundServer takes as a failed start.
  std::string key = "\"" + name + "\": \"";
  std::size_t at = line.find(key);
  if (at == std::string::npos) {
    return {};
  }
  at += key.size();
  return line.substr(at, line.find('"', at) - at);
}

// Blocks until a line comes. End of file and a blank line both give an empty string, and a line
// over 4095 characters comes back in pieces.
std::string ReadLine(FILE* in) {
  char line[4096];
  if (!std::fgets(line, sizeof line, in)) {
    return {};
  }
  std::string text = line;
  while (!text.empty() && text.back() == '\n') {
    text.pop_back();
  }
  return text;
}

}  // namespace

SoundServer::SoundServer(const std::string& kind) {
  int in = -1;
  int out = -1;
  m_pid = Spawn({"python3", std::string(MV_SOURCE_DIR) + "/tests/peers/sound_server.py", kind},
                {}, &in, &out);
  m_commands = fdopen(in, "w");
  m_answers = fdopen(out, "r");
  std::string line = ReadLine(m_answers);
  m_address = JsonField(line, "server");
  m_monitor = JsonField(line, "monitor");
  if (m_address.empty()) {
    throw std::runtime_error("the " + kind + " sound server did not start");
  }
}

SoundServer::~SoundServer() {
  // The end of its input stops the server and everything it started.
  if (m_commands) {
    std::fclose(m_commands);
  }
  if (m_answers) {
    std::fclose(m_answers);
  }
  if (m_pid > 0) {
    // No signal is sent, so this wait relies on the command pipe closed above; waiting first would
    // hang.
    waitpid(m_pid, nullptr, 0);
  }
}

bool SoundServer::Command(const std::string& line) {
  std::fputs((line + "\n").c_str(), m_commands);
  // Without the flush the command would stay in the stdio buffer while ReadLine waits for its
  // answer.
  std::fflush(m_commands);
  return ReadLine(m_answers) == "ok";
}

SourceListener::SourceListener(const std::string& server, const std::string& source) {
  int out = -1;
  m_pid = Spawn({"parec", "--device=" + source, "--raw", "--format=s16le", "--rate=44100",
                 "--channels=2", "--latency-msec=10"},
                {"PULSE_SERVER=" + server}, nullptr, &out);
  // `out` is copied because the constructor's local is gone while the thread runs. Starting in the
  // body means that the mutex and time, declared after the thread, already exist.
  m_reader = std::thread([this, out] { Read(out); });
}

SourceListener::~SourceListener() {
  // The recorder must end first: that closes the pipe's write end, so Read gets end of file and
  // the join can return.
  kill(m_pid, SIGTERM);
  waitpid(m_pid, nullptr, 0);
  m_reader.join();
}

void SourceListener::Read(int fd) {
  // 10 ms of stereo frames; a tone at an eighth of full scale peaks near 4100.
  constexpr std::size_t kFrames = 441;
  constexpr int kLoud = 300;
  std::vector<std::int16_t> chunk(kFrames * 2);
  std::size_t have = 0;
  while (true) {
    // A pipe may hand over part of a chunk. A full one is 441 frames of 2 samples of 2 bytes, 1764
    // bytes; after 1000 of them the next read asks for 764, so samples stay aligned.
    ssize_t n = read(fd, reinterpret_cast<char*>(chunk.data()) + have, chunk.size() * 2 - have);
    if (n <= 0) {
      break;
    }
    have += static_cast<std::size_t>(n);
    if (have < chunk.size() * 2) {
      continue;
    }
    have = 0;
    bool loud = false;
    for (std::int16_t sample : chunk) {
      loud = loud || sample > kLoud || sample < -kLoud;
    }
    if (loud) {
      std::lock_guard lock(m_mutex);
      m_lastLoud = Clock::now();
    }
  }
  close(fd);
}

bool SourceListener::Hears(std::chrono::milliseconds atMost) {
  // Sound noted before the call does not count, because the last loud time must be later than
  // this.
  Clock::time_point since = Clock::now();
  return WaitFor([&] { return LastLoud() > since; }, atMost);
}

SourceListener::Clock::time_point SourceListener::LastLoud() {
  std::lock_guard lock(m_mutex);
  return m_lastLoud;
}

bool ThreadRuns(const std::string& prefix) {
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    // The kernel keeps at most 15 characters of a thread name, so a longer prefix cannot match. A
    // thread that ends during the listing leaves the name empty and is passed over.
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (name.rfind(prefix, 0) == 0) {
      return true;
    }
  }
  return false;
}

bool ThreadStarts(const std::string& prefix) {
  return WaitFor([&] { return ThreadRuns(prefix); }, std::chrono::seconds(1));
}

bool ThreadEnds(const std::string& prefix) {
  return WaitFor([&] { return !ThreadRuns(prefix); }, std::chrono::seconds(5));
}

int ClosedPort() {
  int port = 0;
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

// Tests the condition before the clock, so it is tried at least once even with a zero limit, and
// once more after the last sleep, which may end slightly past the deadline.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds atMost) {
  auto deadline = std::chrono::steady_clock::now() + atMost;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace mv::test
