/*
 * Drives test servers through a Python script: each command, from start to stop, is one blocking
 * shell run in RunPeers. The constructors take the servers' addresses from the JSON that start
 * prints. A peer passes its own temporary folder with all its commands, which ties them together.
 */
#include "icecast_peer.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <thread>

namespace mv::testing {

IcecastPeer::IcecastPeer(std::string mount) : m_mount(std::move(mount)) {
  auto started = nlohmann::json::parse(Run("start icecast --mounts " + m_mount));
  m_url = started.at("urls").at(m_mount).get<std::string>();
  m_dir = started.at("dir").get<std::string>();
}

// The folder member outlives this body, so stop can still use it.
IcecastPeer::~IcecastPeer() { Run("stop"); }

void IcecastPeer::SetTitle(const std::string& title) {
  Run("title --mount " + m_mount + " --text '" + title + "'");
}

void IcecastPeer::HoldSource(bool hold) {
  Run(std::string(hold ? "hold" : "release") + " --mount " + m_mount);
}

void IcecastPeer::DropSource() {
  Run("drop --mount full");
}

void IcecastPeer::RestoreSource() {
  Run("restore --mount full");
}

std::string IcecastPeer::Run(const std::string& arguments) {
  return RunPeers(arguments, m_folder.path());
}

HlsPeer::HlsPeer(bool fmp4) {
  auto started = nlohmann::json::parse(
      RunPeers(fmp4 ? "start nginx --hls --hls-fmp4" : "start nginx --hls", m_folder.path()));
  m_url = started.at("hls_url").get<std::string>();
}

HlsPeer::~HlsPeer() { RunPeers("stop", m_folder.path()); }

std::string HlsPeer::MissingUrl() const {
  // Cuts at the last slash: a/live.m3u8 becomes a/missing.m3u8.
  return m_url.substr(0, m_url.rfind('/')) + "/missing.m3u8";
}

std::string RunPeers(const std::string& arguments, const std::string& folder) {
  std::string command = "python3 " + std::string(MV_SOURCE_DIR) + "/tests/peers/peers.py " +
                        arguments + " --dir " + folder;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    throw std::runtime_error("cannot run " + command);
  }
  std::string out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    out.append(buffer, n);
  }
  // This is a wait status: a nonzero exit code, a death by signal and a failed pclose (-1) all
  // throw.
  if (::pclose(pipe) != 0) {
    throw std::runtime_error(command + " failed");
  }
  return out;
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds atMost,
               const std::function<void()>& pump) {
  auto deadline = std::chrono::steady_clock::now() + atMost;
  // The condition is tested before the deadline, so one that came true during the last pump or
  // sleep still counts, even when late.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace mv::testing
