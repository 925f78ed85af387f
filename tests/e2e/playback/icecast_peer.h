#pragma once

#include <chrono>
#include <functional>
#include <ostream>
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

// Runs tests/peers/peers.py with `arguments` over the peers' folder; its output. Throws when it
// fails.
std::string RunPeers(const std::string& arguments, const std::string& folder);

// nginx serving a live HLS index of a tone (AAC in one-second segments of MPEG-TS or, with
// `fmp4`, fragmented MP4) on a free port of 127.0.0.1, started and stopped with
// tests/peers/peers.py.
class HlsPeer {
 public:
  explicit HlsPeer(bool fmp4 = false);
  ~HlsPeer();
  HlsPeer(const HlsPeer&) = delete;
  HlsPeer& operator=(const HlsPeer&) = delete;

  const std::string& IndexUrl() const { return m_url; }
  // An address on the same server that answers 404.
  std::string MissingUrl() const;

 private:
  TempFolder m_folder;
  std::string m_url;
};

// The kinds of segments HlsPeer serves, and what a recording of each is.
struct HlsSegments {
  const char* name;
  bool fmp4;
  const char* extension;
  const char* formatName;  // the recording's container as ffprobe names it
  const char* titleTag;    // the recording's title as ffprobe shows it
};
inline constexpr HlsSegments kHlsSegmentKinds[] = {
    {"mpegts", false, ".ts", "mpegts", "TAG:service_name"},
    {"fmp4", true, ".m4a", "mov,mp4,m4a", "TAG:title"},
};
inline void PrintTo(const HlsSegments& segments, std::ostream* out) {
  *out << segments.name;
}

// Polls `done` every 10 ms; true when it held within `atMost`. `pump` runs between polls.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds atMost,
               const std::function<void()>& pump);

}  // namespace mv::testing
