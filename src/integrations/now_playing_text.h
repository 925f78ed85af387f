#pragma once

#include <string>
#include <string_view>

#include "integrations/messenger_window.h"

namespace mv {

// One request to show (publish) or withdraw the now-playing line. Each text may be empty.
struct NowPlayingRequest {
  std::string station;
  std::string song;
  std::string address;
  bool publish = true;
};

// What the message is built from besides the request, read when the request is made.
struct NowPlayingContext {
  std::string stationLine;  // the station-name line, for a station name that is too short
  std::string defaultSong;  // the song shown when there is none
  std::string frequency;    // of the current station
  std::string city;
  std::string area;            // the broadcast area; "Yerel" shows the city
  bool optionOff = false;      // the user switched publishing off
  bool streamPlaying = false;  // the audio library plays the current stream
};

// The longest text the message holds, in UTF-16 units, before its zero unit.
inline constexpr std::size_t kMessengerTextUnits = 127;
// Station, song and address together are cut to this many characters.
inline constexpr std::size_t kNowPlayingCharacters = 80;

// The message text in the messenger's music-status form, UTF-8. Each "\0" in it is two
// characters, a backslash and a zero digit, and the text ends with one zero character. The
// withdrawing head replaces the publishing one when the request withdraws, the option is off or
// the stream does not play. A text longer than kMessengerTextUnits UTF-16 units has its song and
// address part, then its station part, shortened until it fits.
std::string BuildNowPlayingText(const NowPlayingRequest& request, const NowPlayingContext& context);

// Whether BuildNowPlayingText gives the publishing head for this request.
bool PublishesNowPlaying(const NowPlayingRequest& request, const NowPlayingContext& context);

// Removes every backslash-zero pair and then every "http://" in any case, each until none is
// left, so no text from a station or stream can end a field of the message early.
std::string CleanNowPlayingPart(std::string_view part);

// The text as UTF-16 little-endian in a zero-filled buffer: at most kMessengerTextUnits units
// (a longer text is cut at the last whole character that fits), then a zero unit.
MessengerBuffer EncodeMessengerBuffer(std::string_view utf8);

}  // namespace mv
