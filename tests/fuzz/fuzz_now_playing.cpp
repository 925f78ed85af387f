/*
 * Cuts the fuzz input into six fields, builds the message once with publishing on and once with it
 * off, and aborts when the text or its buffer breaks the form.
 */
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "integrations/now_playing_text.h"
#include "lang/utf8.h"

// Stream titles and station fields become a messenger message: whatever they hold, the message
// keeps its frame, fits 127 UTF-16 units and the buffer ends with a zero unit.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string fields[6];
  for (std::string& field : fields) {
    const std::size_t end = bytes.find('\n');
    field = std::string(bytes.substr(0, end));
    // Without a line feed the field takes the rest and later ones stay empty: "a\nb" gives "a",
    // "b" and four empty fields.
    bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
  }
  for (bool publish : {true, false}) {
    mv::NowPlayingRequest request{fields[0], fields[1], fields[2], publish};
    mv::NowPlayingContext context;
    context.stationLine = "Radyo";
    context.defaultSong = "Şarkı";
    context.frequency = fields[3];
    context.city = fields[4];
    context.area = fields[5];
    context.streamPlaying = true;
    const std::string text = mv::BuildNowPlayingText(request, context);
    // The doubled backslashes make this a literal backslash and 0, not zero bytes.
    constexpr std::string_view tail = "\\0\\0WMContentID";
    // The length is tested before the subtraction, which would wrap for a short text.
    if (mv::Utf8ToUtf16(text).size() > mv::kMessengerTextUnits || text.size() < tail.size() + 1 ||
        text.back() != '\0' ||
        std::string_view(text).substr(text.size() - 1 - tail.size(), tail.size()) != tail) {
      std::abort();
    }
    const mv::MessengerBuffer buffer = mv::EncodeMessengerBuffer(text);
    // Bytes 254 and 255 are the unit after the 127 text units.
    if (buffer[254] != 0 || buffer[255] != 0) {
      std::abort();
    }
  }
  return 0;
}
