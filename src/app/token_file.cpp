/*
 * Keeps one secret in a file of its own, narrowing its permissions when reading and removing the
 * file when the secret is emptied.
 */
#include "app/token_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/file_io.h"
#include "base/log.h"
#include "base/text_trim.h"

namespace mv {

std::string ListenBrainzTokenFile(const std::string& dataDir) {
  return dataDir + "/listenbrainz.token";
}

std::string ReadTokenFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  // 0077 covers the rights of group and others. Masking with 0700 keeps the owner's: 0644 becomes
  // 0600.
  if (S_ISREG(st.st_mode) && (st.st_mode & 0077) != 0) {
    if (::chmod(path.c_str(), st.st_mode & 0700) == 0) {
      LogWarning("file", "others could read " + path + ": it is now readable by its owner alone");
    } else {
      LogWarning("file", "others can read " + path +
                             " and it cannot be made private: " + std::strerror(errno));
    }
  }
  try {
    return std::string(Trim(ReadWholeFile(path, 64 * 1024)));
  } catch (const FileError&) {
    return {};
  }
}

void WriteTokenFile(const std::string& path, const std::string& token) {
  const std::string_view kept = Trim(token);
  if (kept.empty()) {
    // A file already missing is what was wanted, so ENOENT is no error.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
      // Copied at once, since logging may change errno before the exception is built.
      const int error = errno;
      LogError("file", "cannot remove " + path + ": " + std::strerror(error));
      throw FileError(path, error, "remove");
    }
    return;
  }
  WriteFileAtomically(path, kept, FileAccess::kOwnerOnly);
}

}  // namespace mv
