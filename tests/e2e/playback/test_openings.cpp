// Openings on the real engine against Icecast on 127.0.0.1, with this thread as the player's:
// a burst of station choices, and the command-line player.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "app/audio_setup.h"
#include "e2e/engine/engine_peers.h"
#include "icecast_peer.h"
#include "playback/engine/audio_engine.h"
#include "unit/playback/recording_window.h"

namespace mv::testing {
namespace {

using namespace std::chrono_literals;

// An address on a port of 127.0.0.1 where nothing listens. The port stays bound, without
// listening, for the object's life, so a server that another test starts cannot take it.
class ClosedAddress {
 public:
  ClosedAddress() : m_socket(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
    m_url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
  }
  ~ClosedAddress() { close(m_socket); }
  ClosedAddress(const ClosedAddress&) = delete;
  ClosedAddress& operator=(const ClosedAddress&) = delete;

  const std::string& Url() const { return m_url; }

 private:
  int m_socket;
  std::string m_url;
};

TEST(Openings, TwentyQuickChoicesEndWithTheLastPlayingAndNothingElse) {
  IcecastPeer icecast;
  std::unique_ptr<AudioLibrary> audio = CreateAudioEngine();
  ASSERT_EQ(SetUpAudioLibrary(*audio, 0, nullptr), AudioSetupResult::kReady);
  RecordingSink window;
  {
    StationOpenings player(*audio, {});
    const ClosedAddress closed;
    const std::string addresses[] = {icecast.MountUrl(), closed.Url(), "rtmp://127.0.0.1:1/live/x",
                                     "RTMP://127.0.0.1:1/live/x"};
    std::mt19937 random(20);
    for (int i = 0; i < 20; ++i) {
      player.Open(i == 19 ? icecast.MountUrl() : addresses[random() % 4]);
      // Each choice finds the earlier openings at another step: connecting, buffering, playing.
      auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(random() % 150);
      while (std::chrono::steady_clock::now() < until) {
        player.WaitAndRunPending(window, 1ms);
      }
    }
    ASSERT_TRUE(WaitUntil([&] { return player.RunningWorkers() == 0; }, 20s,
                          [&] { player.WaitAndRunPending(window, 5ms); }));
    // What the last worker posted before it ended.
    player.WaitAndRunPending(window, 0ms);
    EXPECT_EQ(window.events.back(), "ready");
    EXPECT_TRUE(
        WaitUntil([&] { return audio->ChannelIsActive(player.Stream()) == BASS_ACTIVE_PLAYING; }, 5s,
                  [&] { player.WaitAndRunPending(window, 5ms); }));
    // Every stream before the last one is gone.
    for (AudioHandle h = 0x10001; h < player.Stream(); ++h) {
      EXPECT_EQ(audio->StreamGetFilePosition(h, BASS_FILEPOS_END), -1) << h;
    }
    player.Close();
    audio->Free();
  }
}

// What the process holds open: its threads and its sockets.
struct Holdings {
  int threads = 0;
  int sockets = 0;
  bool operator==(const Holdings&) const = default;
};

// The names of the process's threads, for a failure to show which ones stayed.
std::string ThreadNames() {
  std::string names;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    names += (names.empty() ? "" : ", ") + name;
  }
  return names;
}

Holdings Now() {
  Holdings now;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    (void)task;
    ++now.threads;
  }
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (std::filesystem::read_symlink(fd.path(), error).string().starts_with("socket:")) {
      ++now.sockets;
    }
  }
  return now;
}

TEST(Openings, TwoHundredQuickChoicesLeaveNoWorkerThreadOrSocketBehind) {
  IcecastPeer icecast;
  // Servers an opening waits on until it is cancelled: without that each would hold its
  // worker, threads and socket for the opening's whole deadline.
  test::HostileServer headers("header-trickle");
  test::HostileServer body("body-trickle");
  std::unique_ptr<AudioLibrary> audio = CreateAudioEngine();
  ASSERT_EQ(SetUpAudioLibrary(*audio, 0, nullptr), AudioSetupResult::kReady);
  const ClosedAddress closed;
  // A sanitizer's runtime starts a thread of its own with the process's first other thread; the
  // idle engine has started none yet, so one comes and goes before the count.
  std::thread([] {}).join();
  const Holdings before = Now();
  RecordingSink window;
  {
    StationOpenings player(*audio, {});
    const std::string addresses[] = {icecast.MountUrl(), closed.Url(), headers.Url(), body.Url(),
                                     "rtmp://127.0.0.1:1/live/x"};
    std::mt19937 random(200);
    for (int i = 0; i < 200; ++i) {
      player.Open(i == 199 ? icecast.MountUrl() : addresses[random() % 5]);
      auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(random() % 100);
      while (std::chrono::steady_clock::now() < until) {
        player.WaitAndRunPending(window, 1ms);
      }
    }
    // Every superseded opening ended when the next choice came, so only the last one's few
    // seconds are waited for.
    ASSERT_TRUE(WaitUntil([&] { return player.RunningWorkers() == 0; }, 5s,
                          [&] { player.WaitAndRunPending(window, 5ms); }));
    EXPECT_TRUE(
        WaitUntil([&] { return audio->ChannelIsActive(player.Stream()) == BASS_ACTIVE_PLAYING; }, 5s,
                  [&] { player.WaitAndRunPending(window, 5ms); }));
    // With the last one freed, the process holds what it held before the first choice.
    player.StopAndFree();
    EXPECT_TRUE(WaitUntil([&] { return Now() == before; }, 1s, [] {}))
        << "threads " << Now().threads << " (before " << before.threads << "), sockets "
        << Now().sockets << " (before " << before.sockets << "); threads now: " << ThreadNames();
    player.Close();
    audio->Free();
  }
}

struct ToolRun {
  int exitCode = -1;
  std::vector<nlohmann::json> lines;
};

// A local stream shows all its reports well within a second; the run is longer so that a machine
// busy with other tests still gets there. A failed opening ends the run at once.
ToolRun Play(const std::string& url) {
  std::string command = std::string(std::getenv("MV_TOOL")) + " play " + url +
                        " --seconds 10 --device 0 --name 'Radyo Test' 2>/dev/null";
  ToolRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  char line[4096];
  while (pipe != nullptr && std::fgets(line, sizeof line, pipe) != nullptr) {
    run.lines.push_back(nlohmann::json::parse(line));
  }
  int status = pipe != nullptr ? ::pclose(pipe) : -1;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The reports of a run as "code N" and "LINE text" entries.
std::vector<std::string> Entries(const ToolRun& run) {
  std::vector<std::string> entries;
  for (const nlohmann::json& line : run.lines) {
    if (line.contains("code")) {
      entries.push_back("code " + std::to_string(line["code"].get<int>()));
    } else {
      entries.push_back(line["line"].get<std::string>() + " " + line["text"].get<std::string>());
    }
  }
  return entries;
}

TEST(Openings, TheToolPrintsTheReportsInOrder) {
  IcecastPeer icecast;
  ToolRun played = Play(icecast.MountUrl());
  EXPECT_EQ(played.exitCode, 0);
  std::vector<std::string> entries = Entries(played);
  auto at = [&](const std::string& entry) {
    return std::find(entries.begin(), entries.end(), entry) - entries.begin();
  };
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries.front(), "code 0");
  EXPECT_LT(at("station Bağlanıyor.."), at("code 2"));
  EXPECT_LT(at("code 2"), at("code 4"));
  EXPECT_LT(at("code 4"), at("info 128 kbps - mp3"));
  EXPECT_LT(at("info 128 kbps - mp3"), at("code 3"));
  EXPECT_LT(at("code 3"), at("station Melodivanta Test FM"));
  EXPECT_LT(at("station Melodivanta Test FM"), at("station Radyo Test"));
  EXPECT_LT(at("station Radyo Test"), static_cast<long>(entries.size()));

  const ClosedAddress closed;
  ToolRun failed = Play(closed.Url());
  EXPECT_EQ(failed.exitCode, 1);
  EXPECT_EQ(Entries(failed),
            (std::vector<std::string>{"code 0", "song Online müzik dinlemenin keyfini yaşayın!..",
                                      "station Bağlanıyor..",
                                      "title Radyo Test-Online müzik dinlemenin keyfini yaşayın!..",
                                      "code 1", "station Servis Yok"}));
}

}  // namespace
}  // namespace mv::testing
