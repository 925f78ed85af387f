/*
 * Supplies what starts of the program on one data folder need to find each other and take turns: a
 * socket path in a folder closed to other users' writing, a check on the user behind a connection,
 * and a file lock held for an object's lifetime. The socket's name is computed from the data
 * folder, so separate starts arrive at the same one.
 */
#include "app/instance_guard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include "base/log.h"

namespace mv {
namespace {

constexpr std::string_view kTag = "instance";

// A folder of `uid`'s that nobody else may write to or enter, as lstat sees it.
bool IsPrivateFolder(const std::string& path, uid_t uid, mode_t othersMayNot) {
  // lstat does not follow a symbolic link, so a link to a suitable folder is refused.
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid &&
         (st.st_mode & othersMayNot) == 0;
}

}  // namespace

std::optional<std::string> PrivateSocketFolder(const std::string& runtimeDir,
                                               const std::string& tempDir, uid_t uid) {
  // The runtime folder is the session's own: others must not write to it.
  if (!runtimeDir.empty() && IsPrivateFolder(runtimeDir, uid, S_IWGRP | S_IWOTH)) {
    return runtimeDir;
  }
  const std::string own = (tempDir.empty() ? std::string("/tmp") : tempDir) + "/melodivanta-" +
                          std::to_string(uid);
  // A folder left by an earlier start is accepted here, but another user may have made it, so
  // owner and mode are checked below.
  if (::mkdir(own.c_str(), 0700) != 0 && errno != EEXIST) {
    LogWarning(kTag, "cannot make " + own + ": " + std::strerror(errno));
    return std::nullopt;
  }
  if (!IsPrivateFolder(own, uid, S_IRWXG | S_IRWXO)) {
    LogWarning(kTag, own + " is not a folder of this user's alone: later starts are not handed "
                           "to this player");
    return std::nullopt;
  }
  return own;
}

std::string InstanceSocketPath(const std::string& folder, const std::string& dataDir) {
  std::error_code ec;
  // With the loop below, /home/a/data/ and /home/a/x/../data give the same socket name.
  std::string absolute = std::filesystem::absolute(dataDir, ec).lexically_normal().string();
  if (ec) absolute = dataDir;
  while (absolute.size() > 1 && absolute.back() == '/') absolute.pop_back();
  // FNV-1a: stable across builds and versions, unlike std::hash.
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : absolute) hash = (hash ^ c) * 1099511628211ull;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return folder + "/melodivanta-" + hex;
}

bool PeerRunsAs(int socketFd, uid_t uid) {
  ucred peer{};
  socklen_t length = sizeof peer;
  if (socketFd < 0 ||
      ::getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 ||
      length != sizeof peer) {
    return false;
  }
  return peer.uid == uid;
}

StartLock::StartLock(const std::string& path, int waitMs) {
  // O_CLOEXEC keeps child programs from inheriting the descriptor, which would hold the lock after
  // this object is gone.
  m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (m_fd < 0) {
    LogWarning(kTag, "cannot open " + path + ": " + std::strerror(errno) +
                         "; starts on this data folder are not serialised");
    return;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  // Tries at least once, then about every 10 ms until waitMs has passed; EINTR is not a refusal
  // and is retried.
  while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
    if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) {
      LogWarning(kTag, "cannot lock " + path + ": " + std::strerror(errno) +
                           "; this start goes on without");
      Release();
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

StartLock::~StartLock() { Release(); }

void StartLock::Release() {
  // Closing the descriptor drops the lock; the -1 lets the destructor run after the constructor
  // has already released it.
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

}  // namespace mv
