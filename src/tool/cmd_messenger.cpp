#include <ostream>
#include <string_view>

#include "integrations/now_playing_text.h"
#include "lang/language_texts.h"
#include "tool/codec.h"
#include "tool/tool.h"

namespace mv::tool {
namespace {

bool ZeroOrOne(const Args& args, const std::string& name) {
  const std::string value = args.value(name).value_or("1");
  if (value != "0" && value != "1") throw UsageError{"--" + name + " must be 0 or 1"};
  return value == "1";
}

std::string Required(const Args& args, const std::string& name) {
  std::optional<std::string> value = args.value(name);
  if (!value) throw UsageError{"--" + name + " is required"};
  return *value;
}

}  // namespace

// The messenger message the window would send: its text on one line (without the zero
// character that ends it) and, with --hex, the 256-byte buffer.
int RunMessenger(Context& ctx) {
  Args args(ctx.words,
            {"station", "song", "address", "publish", "playing", "frequency", "city", "area"},
            {"hex"});
  if (!args.error().empty()) throw UsageError{args.error()};
  if (!args.positional().empty()) throw UsageError{"unexpected \"" + args.positional()[0] + "\""};
  NowPlayingRequest request{Required(args, "station"), Required(args, "song"),
                            Required(args, "address"), ZeroOrOne(args, "publish")};
  NowPlayingContext context;
  // Without a window, the station line shows the station as given.
  context.stationLine = request.station;
  context.defaultSong = LanguageTexts().DefaultNowPlayingText();
  context.frequency = args.value("frequency").value_or("");
  context.city = args.value("city").value_or("");
  context.area = args.value("area").value_or("");
  context.streamPlaying = ZeroOrOne(args, "playing");

  const std::string text = BuildNowPlayingText(request, context);
  ctx.out << std::string_view(text).substr(0, text.size() - 1) << "\n";
  if (args.flag("hex")) {
    const MessengerBuffer buffer = EncodeMessengerBuffer(text);
    ctx.out << ToHex(std::string_view(reinterpret_cast<const char*>(buffer.data()), buffer.size()))
            << "\n";
  }
  return 0;
}

}  // namespace mv::tool
