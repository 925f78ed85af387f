// Records a station without a window: the engine's own HTTP input and ICY demultiplexer hand the
// station's bytes and titles to the program's Recorder, exactly as the download callback does
// while a station plays. Prints each file it wrote, one per line.

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <ostream>
#include <thread>

#include "base/log.h"
#include "lang/utf8.h"
#include "playback/engine/http_connection.h"
#include "playback/engine/icy_demux.h"
#include "playback/engine/ogg_title_scanner.h"
#include "playback/recorder.h"
#include "playback/recording_names.h"
#include "playback/stream_text.h"
#include "tool/tool.h"

namespace mv::tool {
namespace {

constexpr int kTimeoutMs = 5000;

std::string Describe(const RecordError& error) {
  switch (error.kind) {
    case RecordErrorKind::Unsupported: return "the stream's type cannot be recorded";
    case RecordErrorKind::NoFolder:
      return "the folder " + error.path.string() + " cannot be made: " + std::strerror(error.error);
    case RecordErrorKind::CannotCreate:
      return "a file cannot be created in " + error.path.parent_path().string() + ": " +
             std::strerror(error.error);
    case RecordErrorKind::DiskFull: return "the disk is full; what was written is kept";
    case RecordErrorKind::WriteFailed:
      return std::string("writing failed: ") + std::strerror(error.error);
  }
  return {};
}

}  // namespace

int RunRecord(Context& ctx) {
  Args args(ctx.words, {"seconds", "o", "name"});
  if (!args.error().empty()) throw UsageError{args.error()};
  if (args.positional().size() != 1) throw UsageError{"one stream address is needed"};
  double seconds = NumberOption(args, "seconds", 60);
  std::filesystem::path folder;
  if (auto chosen = args.value("o")) {
    folder = *chosen;
  } else if (auto music = RecordingFolder(ProcessEnvironment())) {
    folder = *music;
  } else {
    throw UsageError{"no home folder: name the folder with -o DIR"};
  }

  Recorder recorder;
  std::unique_ptr<engine::IcyDemux> demux;
  std::unique_ptr<engine::OggTitleScanner> oggTitles;
  std::optional<RecordError> refused;
  std::atomic<bool> stop{false};
  engine::HttpConnection connection(stop, kTimeoutMs);
  engine::HttpConnection::Events events;
  events.onAnswer = [&](const engine::HttpAnswer& answer) {
    std::string station =
        args.value("name").value_or(OutsideTextToUtf8(StationNameOf(answer.lines)));
    refused = recorder.Start({folder, station, answer.contentType, ""});
    if (refused) return false;
    if (ContainerForMediaType(answer.contentType) == RecordingContainer::Ogg) {
      // An Ogg station's titles are the comments of its chained streams, as the player reads them.
      oggTitles = std::make_unique<engine::OggTitleScanner>([&](std::vector<std::string> tags) {
        if (auto title = OggTitleOf(tags)) recorder.OnTitle(OutsideTextToUtf8(*title));
      });
    }
    demux = std::make_unique<engine::IcyDemux>(
        answer.metaint,
        [&](const std::uint8_t* data, std::size_t size) {
          if (oggTitles) oggTitles->Feed(data, size);
          recorder.OnDownload(data, static_cast<std::uint32_t>(size));
        },
        [&](std::string text) {
          if (auto title = StreamTitleOf(text)) recorder.OnTitle(OutsideTextToUtf8(*title));
        });
    return true;
  };
  events.onBody = [&](const std::uint8_t* data, std::size_t size) {
    demux->Feed(data, size);
    return recorder.IsRecording();
  };

  std::atomic<bool> ended{false};
  engine::HttpResult result{engine::HttpEnd::Closed};
  std::thread network([&] {
    result = connection.Run(args.positional().front(), events);
    ended = true;
  });
  auto deadline = std::chrono::steady_clock::now() +
                  std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
  while (!ended && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  stop = true;
  connection.Wake();
  network.join();
  recorder.Stop();

  for (const std::filesystem::path& file : recorder.Files()) ctx.out << file.string() << '\n';
  if (std::optional<RecordError> error = refused ? refused : recorder.LastError()) {
    ctx.err << "melodivanta-tool: " << Describe(*error) << '\n';
    return 1;
  }
  if (recorder.Files().empty()) {
    ctx.err << "melodivanta-tool: " << AddressForLog(args.positional().front())
            << " gave no audio to record (error " << result.error << ", status " << result.code
            << ")\n";
    return 1;
  }
  return 0;
}

}  // namespace mv::tool
