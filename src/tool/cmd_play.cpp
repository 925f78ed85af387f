// The headless player: the program's opening worker and stream handlers on the real engine,
// with this command's main thread as the player's thread. Every report and every change of the
// lines it makes is printed as one JSON line.

#include <chrono>
#include <ostream>

#include <nlohmann/json.hpp>

#include "app/audio_setup.h"
#include "lang/language_texts.h"
#include "playback/engine/audio_engine.h"
#include "playback/station_openings.h"
#include "playback/status_handling.h"
#include "playback/stream_text.h"
#include "tool/tool.h"

namespace mv::tool {
namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

void Print(std::ostream& out, const json& line) {
  // Stream texts are not always UTF-8: bad bytes are replaced rather than failing.
  out << line.dump(-1, ' ', false, json::error_handler_t::replace) << '\n' << std::flush;
}

// The player as the command line sees it: the reports and the lines they make, printed.
class PrintingPlayer final : public OpeningReportSink, private PlaybackLines {
 public:
  // The name given on the command line stands in for a chosen station's name; the now-playing text
  // starts as the language's default.
  PrintingPlayer(std::ostream& out, std::string name) : m_out(out) {
    m_station.StationName = std::move(name);
    m_nowPlayingText = m_texts.DefaultNowPlayingText();
  }

  bool Failed() const { return m_failed; }
  bool Opened() const { return m_opened; }

  // A stream title is turned into a status report, so it takes the same path through Handle as the
  // other reports. Kinds not named here change nothing.
  void Apply(const OpeningReport& report) override {
    if (const auto* status = std::get_if<StatusReport>(&report)) {
      Handle(*status);
    } else if (const auto* title = std::get_if<StreamTitle>(&report)) {
      Handle({kStatusTitle, title->text});
    } else if (const auto* info = std::get_if<StreamInfo>(&report)) {
      Show("info", info->caption, m_info);
    } else if (std::holds_alternative<StreamReady>(report)) {
      // The station line is set only once the stream is ready, and RunPlay looks at the channel
      // only after m_opened is true.
      SetStationLine(m_station.StationName, false);
      m_opened = true;
    }
  }

 private:
  // Prints the raw report first and then passes it on with this object as the lines to change, so
  // each line it changes is printed after its cause. A report with neither a buffering number nor
  // a text prints 0 as its data.
  void Handle(const StatusReport& report) {
    json data = 0;
    if (report.code == kStatusBuffering) {
      data = report.Number();
    } else if (const std::string* text = report.Text()) {
      data = *text;
    }
    Print(m_out, {{"code", report.code}, {"data", data}});
    // Once set it stays set, whatever reports follow.
    m_failed = m_failed || report.code == kStatusFailed;
    HandleStatusReport(report, ReportInputs{m_station, m_nowPlayingText, m_texts}, m_names, *this);
  }
  void SetStationLine(const std::string& text, bool) override { Show("station", text, m_stationLine); }
  void SetSongLine(const std::string& text) override { Show("song", text, m_songLine); }
  void SetApplicationTitle(const std::string& text) override { Show("title", text, m_title); }
  // Does nothing: this command has no one to publish to.
  void PublishNowPlaying(const std::string&, const std::string&) override {}

  // Prints a line only when its text differs from the one shown last: "A", "A", "B" gives two
  // lines. The shown texts start empty, so an empty first text prints nothing.
  void Show(const char* line, const std::string& text, std::string& shown) {
    if (text != shown) {
      shown = text;
      Print(m_out, {{"line", line}, {"text", text}});
    }
  }

  std::ostream& m_out;
  CurrentStation m_station;
  LanguageTexts m_texts;
  std::string m_nowPlayingText;
  // Kept for the whole run, because every call of HandleStatusReport works on the same names.
  ReportedNames m_names;
  bool m_failed = false;
  bool m_opened = false;
  std::string m_stationLine, m_songLine, m_title, m_info;
};

double SecondsOption(const Args& args) {
  auto value = args.value("seconds");
  if (!value) {
    return 10;
  }
  try {
    std::size_t used = 0;
    double seconds = std::stod(*value, &used);
    // stod stops at the first character it cannot use, so the count rejects "5s" (1 of 2
    // characters used). Negative numbers, and texts that make stod throw, end at the same usage
    // error.
    if (used == value->size() && seconds >= 0) {
      return seconds;
    }
  } catch (const std::exception&) {
  }
  throw UsageError{"--seconds needs a number of seconds"};
}

int DeviceOption(const Args& args, int fallback) {
  auto value = args.value("device");
  if (!value) {
    return fallback;
  }
  // Compared as text, so "00" is refused and the conversion below cannot fail. The fallback is
  // returned without this check.
  if (*value != "-1" && *value != "0") {
    throw UsageError{"--device is -1 (default output) or 0 (no sound)"};
  }
  return std::stoi(*value);
}

}  // namespace

int RunPlay(Context& ctx) {
  Args args(ctx.words, {"seconds", "device", "name"});
  if (!args.error().empty()) {
    throw UsageError{args.error()};
  }
  if (args.positional().size() != 1) {
    throw UsageError{"one stream address is needed"};
  }
  // Converted through milliseconds to keep fractions: 1.5 seconds become 1500.
  const auto runFor = std::chrono::milliseconds(static_cast<long long>(SecondsOption(args) * 1000));
  const int device = DeviceOption(args, ctx.config.audioDevice);

  std::unique_ptr<AudioLibrary> audio = CreateAudioEngine();
  if (SetUpAudioLibrary(*audio, device, nullptr) != AudioSetupResult::kReady) {
    ctx.err << "melodivanta-tool: the audio output cannot be opened (error "
            << audio->ErrorGetCode() << ")\n";
    return 1;
  }
  PrintingPlayer player(ctx.out, args.value("name").value_or(""));
  bool played = false;
  {
    // Lives in its own block so that it is gone before the player and the engine it refers to.
    StationOpenings openings(*audio, {});
    openings.Open(args.positional()[0]);
    // The time counts from the opening, so setting up the audio output takes nothing from it.
    const Clock::time_point deadline = Clock::now() + runFor;
    while (Clock::now() < deadline && !player.Failed()) {
      // Reports reach the player in this call, on this thread. Its wait of at most 20 ms also
      // paces the loop.
      openings.WaitAndRunPending(player, std::chrono::milliseconds(20));
      // Playing seen once is enough; a stream that stops later does not take it back.
      played = played || (player.Opened() &&
                          audio->ChannelIsActive(openings.Stream()) == BASS_ACTIVE_PLAYING);
    }
    // The openings are closed before the engine is freed, because they work on it.
    openings.Close();
    audio->Free();
  }
  // Success means that playing was seen, not merely that the stream opened.
  return played ? 0 : 1;
}

// Takes its words without option parsing, so the metadata has to arrive as a single argument. A
// text without a title gives status 1.
int RunStreamTitle(Context& ctx) {
  if (ctx.words.size() != 1) {
    throw UsageError{"one metadata text is needed"};
  }
  auto title = StreamTitleOf(ctx.words.front());
  if (!title) {
    ctx.err << "melodivanta-tool: the text holds no StreamTitle=\n";
    return 1;
  }
  ctx.out << *title << '\n';
  return 0;
}

}  // namespace mv::tool
