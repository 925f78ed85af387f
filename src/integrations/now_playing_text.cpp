/*
 * Builds the music-status text for a messenger and encodes it as UTF-16 for the message buffer.
 * BuildNowPlayingText turns the request and its context into station, song and address parts,
 * cleans each one and joins them inside a fixed frame with Compose. Two limits apply in turn:
 * kNowPlayingCharacters for the three parts, then kMessengerTextUnits for the whole message, frame
 * included. EncodeMessengerBuffer applies the unit limit again, so it does not depend on the
 * builder. No state is kept between calls.
 */
#include "integrations/now_playing_text.h"

#include "base/text_trim.h"
#include "lang/cp1254.h"
#include "lang/text_util.h"
#include "lang/utf8.h"

namespace mv {

namespace {

// The braces are sent as they stand: nothing here fills them in.
constexpr std::string_view kPublishingHead = R"(\0Music\01\0{0} - {1}\0)";
constexpr std::string_view kWithdrawingHead = R"(\0Music\00\0{1} - {2} - {0}\0)";
constexpr std::string_view kFieldEnd = R"(\0)";
constexpr std::string_view kContentTail = "WMContentID";

// Blanks and control characters at either end go, DEL among them.
std::string Trimmed(std::string_view text) {
  return std::string(Trim(text, [](unsigned char c) { return IsBlankOrControl(c) || c == 0x7F; }));
}

std::string RemoveEveryIgnoringCase(std::string text, std::string_view pattern) {
  const std::string lowerPattern = AsciiToLower(pattern);
  std::string lower = AsciiToLower(text);
  // A removal can only join a new occurrence that starts less than a pattern's length before it.
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = lower.find(lowerPattern, from);
    if (at == std::string::npos) {
      return text;
    }
    text.erase(at, pattern.size());
    lower.erase(at, pattern.size());
    from = at >= pattern.size() ? at - pattern.size() + 1 : 0;
  }
}

std::size_t Utf16Units(char32_t c) {
  return c > 0xFFFF ? 2 : 1;
}

std::size_t Utf16Length(std::string_view utf8) {
  return Utf8ToUtf16(utf8).size();
}

// The longest beginning of a UTF-8 text that takes at most `units` UTF-16 units.
std::string Utf8LeftUnits(std::string_view utf8, std::size_t units) {
  std::size_t pos = 0;
  std::size_t used = 0;
  while (pos < utf8.size()) {
    std::size_t next = pos;
    char32_t c = 0;
    // A malformed sequence is counted as the one-unit replacement character; its bytes are copied
    // unchanged.
    if (!NextUtf8(utf8, next, c)) {
      c = 0xFFFD;
    }
    used += Utf16Units(c);
    if (used > units) {
      break;
    }
    pos = next;
  }
  return std::string(utf8.substr(0, pos));
}

std::string Compose(std::string_view head, std::string_view stationPart,
                    std::string_view songPart) {
  std::string text;
  text.reserve(head.size() + stationPart.size() + songPart.size() + 32);
  text += head;
  text += stationPart;
  text += kFieldEnd;
  text += songPart;
  text += kFieldEnd;
  text += kFieldEnd;
  text += kContentTail;
  text += '\0';
  return text;
}

// "Radyo" with frequency "99.0", area "Yerel" and city "Ankara" gives "Radyo 99.0 (Ankara)".
std::string StationPart(const NowPlayingRequest& request, const NowPlayingContext& context) {
  std::string part = request.station;
  if (!context.frequency.empty()) {
    part += ' ';
    part += context.frequency;
  }
  if (context.area == "Yerel" && !context.city.empty()) {
    part += " (" + context.city + ")";
  }
  return part;
}

std::string AddressPart(std::string_view address) {
  std::string host = ReplaceAll(ReplaceAll(AsciiToLower(address), "http://", ""), "/", "");
  return host.empty() ? host : " - " + host;
}

// The caller trims the song first, so a song of blanks also gets the default. The default passes
// through the same replacements.
std::string TidySong(std::string song, const std::string& defaultSong) {
  if (song.empty()) {
    song = defaultSong;
  }
  song = ReplaceAll(song, "  ", " ");
  song = ReplaceAll(song, "_", "");
  return ReplaceAll(song, "\\", "");
}

}  // namespace

bool PublishesNowPlaying(const NowPlayingRequest& request, const NowPlayingContext& context) {
  return request.publish && !context.optionOff && context.streamPlaying;
}

std::string CleanNowPlayingPart(std::string_view part) {
  return RemoveEveryIgnoringCase(ReplaceAll(part, "\\0", ""), "http://");
}

std::string BuildNowPlayingText(const NowPlayingRequest& request,
                                const NowPlayingContext& context) {
  NowPlayingRequest r = request;
  // The length is taken before trimming, so blanks at the ends count towards the three characters.
  if (Utf8Length(r.station) < 3) {
    r.station = context.stationLine;
  }
  r.station = Trimmed(r.station);
  r.song = TidySong(Trimmed(r.song), context.defaultSong);
  const std::string_view head =
      PublishesNowPlaying(request, context) ? kPublishingHead : kWithdrawingHead;

  std::string stationPart = CleanNowPlayingPart(StationPart(r, context));
  std::string song = CleanNowPlayingPart(r.song);
  const std::string addressPart = CleanNowPlayingPart(AddressPart(Trimmed(r.address)));

  const std::size_t stationLength = Utf8Length(stationPart);
  const std::size_t addressLength = Utf8Length(addressPart);
  // Only the song gives way here: with a station of 30 characters, an address of 20 and a song of
  // 45, the song is cut to 30. The test on `fixed` keeps the unsigned subtraction from wrapping.
  if (stationLength + Utf8Length(song) + addressLength > kNowPlayingCharacters) {
    const std::size_t fixed = stationLength + addressLength;
    song = fixed >= kNowPlayingCharacters ? std::string()
                                          : Utf8Left(song, kNowPlayingCharacters - fixed);
  }
  std::string songPart = song + addressPart;

  // Long station and address parts (or characters that take two UTF-16 units) can still
  // overflow the message: the fields shrink, the frame of the message stays whole.
  const std::size_t room = kMessengerTextUnits - Utf16Length(Compose(head, "", ""));
  const std::size_t stationUnits = Utf16Length(stationPart);
  // The publishing frame takes 41 units and leaves 86. A station of 40 units and a song part of 50
  // then lose 4 units from the end of the song part, where the address stands.
  if (stationUnits + Utf16Length(songPart) > room) {
    if (stationUnits >= room) {
      stationPart = Utf8LeftUnits(stationPart, room);
      songPart.clear();
    } else {
      songPart = Utf8LeftUnits(songPart, room - stationUnits);
    }
  }
  return Compose(head, stationPart, songPart);
}

MessengerBuffer EncodeMessengerBuffer(std::string_view utf8) {
  MessengerBuffer buffer{};
  const std::u16string units = Utf8ToUtf16(Utf8LeftUnits(utf8, kMessengerTextUnits));
  // At most 127 units are written, low byte first, so the last one ends at byte 253 and the zeros
  // after it end the text. U+015F becomes 5F 01.
  for (std::size_t i = 0; i < units.size(); ++i) {
    buffer[2 * i] = static_cast<std::uint8_t>(units[i] & 0xFF);
    buffer[2 * i + 1] = static_cast<std::uint8_t>(units[i] >> 8);
  }
  return buffer;
}

}  // namespace mv
