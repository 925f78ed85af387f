#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace mv {

// The codes of a playback status report, as the window acts on them.
enum StatusCode : int {
  kStatusPreparing = 0,   // the old stream is freed, the new one is about to connect
  kStatusFailed = 1,      // the stream could not be created
  kStatusBuffering = 2,   // the buffer fill, percent
  kStatusServerName = 3,  // a server's station name, or a WMA title
  kStatusBitRate = 4,     // a bit rate or a WMA author
  kStatusTitleAlias = 6,  // handled as a title; nothing sends it
  kStatusTitle = 7,       // a song title arrived
  kStatusServerText = 8,  // the server's status text
};

// One report of an opening or of its stream's handlers: a code and either a number (code 2) or
// a text (the raw bytes the stream gave). Codes without data carry the number 0.
struct StatusReport {
  int code = 0;
  std::variant<std::uint32_t, std::string> data = std::uint32_t{0};

  const std::string* Text() const { return std::get_if<std::string>(&data); }
  std::uint32_t Number() const {
    const auto* number = std::get_if<std::uint32_t>(&data);
    return number ? *number : 0;
  }
  bool operator==(const StatusReport&) const = default;
};

}  // namespace mv
