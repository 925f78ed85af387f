/*
 * Builds the RTMP player movie's address and takes the movie's variables text apart again, by
 * plain text matching with no decoding.
 */
#include "playback/flash_control.h"

namespace mv {

namespace {

constexpr std::string_view kFileKey = "file=";
constexpr std::string_view kAutostartKey = "&autostart=";

}  // namespace

std::string RtmpPlayerAddress(const std::string& serviceHost) {
  return "http://" + serviceHost + kRtmpPlayerPath;
}

std::string FlashVarsFile(const std::string& vars) {
  if (!vars.starts_with(kFileKey)) {
    return {};
  }
  std::string rest = vars.substr(kFileKey.size());
  std::size_t autostart = rest.rfind(kAutostartKey);
  return autostart == std::string::npos ? rest : rest.substr(0, autostart);
}

bool FlashVarsAutostart(const std::string& vars) {
  std::size_t autostart = vars.rfind(kAutostartKey);
  // The value runs to the end of the text, so a further pair after "true" gives false.
  return autostart != std::string::npos && vars.substr(autostart + kAutostartKey.size()) == "true";
}

}  // namespace mv
