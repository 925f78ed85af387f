#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "unit/temp_folder.h"

namespace mv::testing {

// An Icecast server with one mount (by default "full", MP3 with every header; see
// tests/peers/icecast.py) on a free port of 127.0.0.1, started and stopped (by the PIDs it
// recorded) with tests/peers/peers.py.
class IcecastPeer {
 public:
  explicit IcecastPeer(std::string mount = "full");
  ~IcecastPeer();
  IcecastPeer(const IcecastPeer&) = delete;
  IcecastPeer& operator=(const IcecastPeer&) = delete;

  const std::string& MountUrl() const { return m_url; }
  // A file the server keeps in its folder (the noise mount's NOISE_FILE).
  std::string ServerFile(const std::string& name) const { return m_dir + "/" + name; }
  // The next metadata block carries this title.
  void SetTitle(const std::string& title);
  // The source pauses (listeners stall) or goes on.
  void HoldSource(bool hold);
  // The source ends (listeners get 404 until it comes back), or a new one logs in.
  void DropSource();
  void RestoreSource();

 private:
  std::string Run(const std::string& arguments);

  TempFolder m_folder;
  std::string m_mount;
  std::string m_url;
  std::string m_dir;
};

// Polls `done` every 10 ms; true when it held within `atMost`. `pump` runs between polls.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds atMost,
               const std::function<void()>& pump);

}  // namespace mv::testing
