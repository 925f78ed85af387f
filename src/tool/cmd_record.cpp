// Records a station without a window: the engine's own HTTP input and ICY demultiplexer hand the
// station's bytes and titles to the program's Recorder, exactly as the download callback does
// while a station plays; an HLS station (an .m3u8 address, or an answer of an HLS type) goes to
// the HLS recorder, as in the window. Prints each file it wrote, one per line.

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <ostream>
#include <thread>

#include "base/log.h"
#include "lang/utf8.h"
#include "playback/engine/hls_recorder.h"
#include "playback/engine/http_connection.h"
#include "playback/engine/icy_demux.h"
#include "playback/engine/ogg_title_scanner.h"
#include "playback/engine/playlist_answer.h"
#include "playback/engine/stream_address.h"
#include "playback/recorder.h"
#include "playback/recording_names.h"
#include "playback/stream_text.h"
#include "tool/tool.h"

namespace mv::tool {
namespace {

constexpr int kTimeoutMs = 5000;

std::string Describe(const RecordError& error) {
  switch (error.kind) {
    case RecordErrorKind::Unsupported:
      return error.path.empty() ? "the stream's type cannot be recorded"
                                : "the stream cannot be recorded: its bytes are not audio of the "
                                  "type its answer names";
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

bool IsHls(const std::string& url, const std::string& contentType) {
  return engine::DetectPlaylist(engine::MediaType(contentType), engine::LowerPath(url), "") ==
         engine::PlaylistKind::Hls;
}

// Waits until `ended` or the seconds passed.
void WaitFor(double seconds, const std::function<bool()>& ended) {
  auto deadline = std::chrono::steady_clock::now() +
                  std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
  while (!ended() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// The files written and the error that ended the recording, as the command reports them.
int Report(Context& ctx, const std::vector<std::filesystem::path>& files,
           const std::optional<RecordError>& error, const std::string& url,
           const engine::HttpResult& result) {
  for (const std::filesystem::path& file : files) ctx.out << file.string() << '\n';
  if (error) {
    ctx.err << "melodivanta-tool: " << Describe(*error) << '\n';
    return 1;
  }
  if (files.empty()) {
    ctx.err << "melodivanta-tool: " << AddressForLog(url) << " gave no audio to record (error "
            << result.error << ", status " << result.code << ")\n";
    return 1;
  }
  return 0;
}

int RecordHls(Context& ctx, const std::string& url, double seconds, const RecordingRequest& request) {
  engine::HlsRecorder recorder;
  if (auto refused = recorder.Start(url, request)) {
    return Report(ctx, {}, refused, url, {engine::HttpEnd::Closed});
  }
  WaitFor(seconds, [&] { return !recorder.IsRecording(); });
  recorder.Stop();
  return Report(ctx, recorder.Files(), recorder.LastError(), url, {engine::HttpEnd::Closed});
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

  const std::string& url = args.positional().front();
  const auto started = std::chrono::steady_clock::now();
  auto secondsLeft = [&] {
    return seconds - std::chrono::duration<double>(std::chrono::steady_clock::now() - started)
                         .count();
  };
  std::optional<std::string> station = args.value("name");
  if (IsHls(url, "")) return RecordHls(ctx, url, seconds, {folder, station.value_or(""), "", ""});

  Recorder recorder;
  std::optional<std::string> hls;  // the address of an HLS index the answer turned out to be
  std::unique_ptr<engine::IcyDemux> demux;
  std::unique_ptr<engine::OggTitleScanner> oggTitles;
  std::optional<RecordError> refused;
  std::atomic<bool> stop{false};
  engine::HttpConnection connection(stop, kTimeoutMs);
  engine::HttpConnection::Events events;
  events.onAnswer = [&](const engine::HttpAnswer& answer) {
    if (!station) station = OutsideTextToUtf8(StationNameOf(answer.lines));
    const std::string& answered = answer.url.empty() ? url : answer.url;
    // An "ICY 200 OK" answer's type is one of its ICY lines, whatever libcurl makes of it.
    const std::string type =
        answer.contentType.empty() ? ContentTypeOf(answer.lines) : answer.contentType;
    if (IsHls(answered, type)) {
      hls = answered;
      return false;
    }
    refused = recorder.Start({folder, *station, type, ""});
    if (refused) return false;
    if (ContainerForMediaType(type) == RecordingContainer::Ogg) {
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
    result = connection.Run(url, events);
    ended = true;
  });
  WaitFor(seconds, [&] { return ended.load(); });
  stop = true;
  connection.Wake();
  network.join();
  recorder.Stop();
  if (hls) return RecordHls(ctx, *hls, secondsLeft(), {folder, station.value_or(""), "", ""});
  return Report(ctx, recorder.Files(), refused ? refused : recorder.LastError(), url, result);
}

}  // namespace mv::tool
