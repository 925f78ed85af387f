#pragma once

#include <string>
#include <string_view>

namespace mv {

// The program's log: one line per event on standard error, "melodivanta[tag] level: text".
// Quiet by default; MELODIVANTA_LOG chooses the most detailed level shown (error, warning, info,
// debug), read once. Safe from any thread. Stream titles never go into it, and addresses only
// through AddressForLog.
enum class LogLevel { kError, kWarning, kInfo, kDebug };

bool LogShows(LogLevel level);
void Log(LogLevel level, std::string_view tag, std::string_view text);

inline void LogError(std::string_view tag, std::string_view text) {
  Log(LogLevel::kError, tag, text);
}
inline void LogWarning(std::string_view tag, std::string_view text) {
  Log(LogLevel::kWarning, tag, text);
}
inline void LogInfo(std::string_view tag, std::string_view text) {
  Log(LogLevel::kInfo, tag, text);
}
inline void LogDebug(std::string_view tag, std::string_view text) {
  Log(LogLevel::kDebug, tag, text);
}

// An address as the log may show it: without its query, fragment or user name and password,
// which can hold a listener's token.
std::string AddressForLog(std::string_view address);

// The level a MELODIVANTA_LOG value names; unset, empty or unknown is none (quiet).
int LogLevelOf(const char* setting);

}  // namespace mv
