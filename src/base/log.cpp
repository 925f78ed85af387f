/*
 * Builds the log's lines and writes them out, filtered by a threshold taken from the environment.
 * The names in NameOf serve both ways: Log prints them and LogLevelOf matches the setting against
 * them. Levels compare as integers, errors lowest, so a threshold shows its own level and the more
 * severe ones.
 */
#include "base/log.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace mv {
namespace {

// Below kError, which is 0, so LogShows then holds for no level.
constexpr int kQuiet = -1;

const char* NameOf(LogLevel level) {
  switch (level) {
    case LogLevel::kError: return "error";
    case LogLevel::kWarning: return "warning";
    case LogLevel::kInfo: return "info";
    case LogLevel::kDebug: return "debug";
  }
  return "";
}

int ShownLevel() {
  // Initialised once even when several threads get here together; a later change of the variable
  // has no effect.
  static const int level = LogLevelOf(std::getenv("MELODIVANTA_LOG"));
  return level;
}

}  // namespace

int LogLevelOf(const char* setting) {
  if (setting == nullptr) return kQuiet;
  const std::string_view value(setting);
  for (LogLevel level : {LogLevel::kError, LogLevel::kWarning, LogLevel::kInfo, LogLevel::kDebug}) {
    if (value == NameOf(level)) return static_cast<int>(level);
  }
  return kQuiet;
}

bool LogShows(LogLevel level) { return static_cast<int>(level) <= ShownLevel(); }

void Log(LogLevel level, std::string_view tag, std::string_view text) {
  if (!LogShows(level)) return;
  std::string line = "melodivanta[";
  line.append(tag).append("] ").append(NameOf(level)).append(": ").append(text);
  line.push_back('\n');
  // One write per line, so lines of different threads never interleave.
  static_cast<void>(::write(STDERR_FILENO, line.data(), line.size()));
}

std::string AddressForLog(std::string_view address) {
  std::string_view kept = address.substr(0, address.find_first_of("?#"));
  std::size_t scheme = kept.find("://");
  std::size_t hostStart = scheme == std::string_view::npos ? 0 : scheme + 3;
  std::size_t at = kept.find('@', hostStart);
  std::size_t slash = kept.find('/', hostStart);
  std::string result(kept);
  // An '@' ends a user name only before the first slash: "u:p@host/a" becomes "host/a", while
  // "host/@a" stays whole.
  if (at != std::string_view::npos && (slash == std::string_view::npos || at < slash)) {
    result.erase(hostStart, at + 1 - hostStart);
  }
  return result;
}

}  // namespace mv
