#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace mv {

// What keeps one player per data folder and every other local user out of it, without a window:
// the lock that serialises starts, the private folder of the player's socket and the check of
// the peer at the other end of it.

// The folder for the player's local socket, one that only `uid` may enter: `runtimeDir`
// ($XDG_RUNTIME_DIR) when it is a folder of that user's that nobody else may write to, else
// `tempDir`/melodivanta-UID, made 0700 when missing. Each is judged by lstat, so a link put there
// by somebody else is never followed. Nullopt (and one log line) when neither is such a folder:
// another user made the one in `tempDir` first.
std::optional<std::string> PrivateSocketFolder(const std::string& runtimeDir,
                                               const std::string& tempDir, uid_t uid);

// The socket's path for a data folder in `folder`: the folder's absolute path hashed, so every
// start on one data folder finds the same socket.
std::string InstanceSocketPath(const std::string& folder, const std::string& dataDir);

// Whether the process at the other end of a connected local socket runs as `uid`
// (SO_PEERCRED); false when that cannot be learnt.
bool PeerRunsAs(int socketFd, uid_t uid);

// An exclusive lock on a file of the data folder (ProgramPaths::StartLockFile), taken by every
// start before it looks for a running player and held until it hands over or answers later
// starts itself: of starts that race, exactly one becomes the player. The lock ends with the
// process, so a killed start never holds it.
class StartLock {
 public:
  // Waits for the lock, at most `waitMs`; a start that cannot have it (a file system without
  // locks, a start stuck for that long) goes on without, logged.
  explicit StartLock(const std::string& path, int waitMs = 10000);
  ~StartLock();
  StartLock(const StartLock&) = delete;
  StartLock& operator=(const StartLock&) = delete;

  bool Held() const { return m_fd >= 0; }
  void Release();

 private:
  int m_fd = -1;
};

}  // namespace mv
