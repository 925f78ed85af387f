#include <algorithm>
#include <chrono>
#include <mutex>
#include <ostream>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/audio_setup.h"
#include "playback/engine/audio_engine.h"
#include "tool/tool.h"

namespace mv::tool {
namespace {

using Clock = std::chrono::steady_clock;
// Keys keep the order in which each event names them.
using json = nlohmann::ordered_json;

// JSON Lines from several threads (download callback, syncs, the command's own loop).
class EventPrinter {
 public:
  explicit EventPrinter(std::ostream& out) : m_out(out) {}
  void Print(const json& event) {
    std::lock_guard lock(m_mutex);
    // Stream texts are not always UTF-8: bad bytes are replaced rather than failing.
    m_out << event.dump(-1, ' ', false, json::error_handler_t::replace) << '\n' << std::flush;
  }

 private:
  // Guards m_out.
  std::mutex m_mutex;
  std::ostream& m_out;
};

struct SyncContext {
  AudioLibrary* audio;
  EventPrinter* printer;
};

long long MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

std::string Joined(const std::optional<std::vector<std::string>>& lines) {
  std::string text;
  for (const std::string& line : lines.value_or(std::vector<std::string>{})) {
    text += text.empty() ? "" : "\n";
    text += line;
  }
  return text;
}

// The program's own start-up set-up, with its messages.
bool StartEngine(AudioLibrary& audio, int device, std::ostream& err) {
  switch (SetUpAudioLibrary(audio, device, nullptr)) {
    case AudioSetupResult::kReady:
      return true;
    case AudioSetupResult::kWrongVersion:
      err << "melodivanta-tool: wrong audio library version\n";
      return false;
    case AudioSetupResult::kNoDevice:
      break;
  }
  err << "melodivanta-tool: cannot open the audio device (error " << audio.ErrorGetCode() << ")\n";
  return false;
}

void PrintTags(AudioLibrary& audio, AudioHandle stream, EventPrinter& printer) {
  const std::pair<const char*, std::uint32_t> kinds[] = {{"ICY", BASS_TAG_ICY},
                                                         {"HTTP", BASS_TAG_HTTP},
                                                         {"OGG", BASS_TAG_OGG},
                                                         {"WMA", BASS_TAG_WMA},
                                                         {"META", BASS_TAG_META},
                                                         {"WMA_META", BASS_TAG_WMA_META}};
  for (const auto& [name, tag] : kinds) {
    if (auto lines = audio.ChannelGetTags(stream, tag)) {
      printer.Print({{"event", "tags"}, {"tag", name}, {"lines", *lines}});
    }
  }
}

// The opening's buffering loop, paced so that the command does not spin.
void WaitForBuffer(AudioLibrary& audio, AudioHandle stream, EventPrinter& printer,
                   Clock::time_point deadline) {
  long long last = -1;
  while (Clock::now() < deadline) {
    std::int64_t end = audio.StreamGetFilePosition(stream, BASS_FILEPOS_END);
    if (end <= 0) {
      return;
    }
    std::int64_t fill = (audio.StreamGetFilePosition(stream, BASS_FILEPOS_DOWNLOAD) -
                         audio.StreamGetFilePosition(stream, BASS_FILEPOS_CURRENT)) *
                        100 / end;
    if (fill > 75) {
      return;
    }
    if (fill != last) {
      printer.Print({{"event", "buffer"}, {"percent", fill}});
      last = fill;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void RegisterSyncs(AudioLibrary& audio, AudioHandle stream, SyncContext& context) {
  const std::tuple<const char*, std::uint32_t, std::uint32_t> kinds[] = {
      {"META", BASS_SYNC_META, BASS_TAG_META},
      {"OGG_CHANGE", BASS_SYNC_OGG_CHANGE, BASS_TAG_OGG},
      {"WMA_CHANGE", BASS_SYNC_WMA_CHANGE, BASS_TAG_WMA},
      {"WMA_META", BASS_SYNC_WMA_META, BASS_TAG_WMA_META}};
  for (const auto& [name, type, tag] : kinds) {
    std::string typeName = name;
    std::uint32_t tagKind = tag;
    audio.ChannelSetSync(
        stream, type, 0,
        [typeName, tagKind](AudioHandle, AudioHandle channel, std::uint32_t, void* user) {
          auto* c = static_cast<SyncContext*>(user);
          std::string text = Joined(c->audio->ChannelGetTags(channel, tagKind));
          c->printer->Print({{"event", "sync"}, {"type", typeName}, {"text", text}});
        },
        &context);
  }
}

int PeakBin(const std::vector<float>& fft) {
  return static_cast<int>(std::max_element(fft.begin(), fft.end()) - fft.begin());
}

}  // namespace

int RunEngine(Context& ctx) {
  Clock::time_point start = Clock::now();
  Args args(ctx.words, {"seconds", "device", "volume"});
  if (!args.error().empty()) {
    throw UsageError{args.error()};
  }
  if (args.positional().size() != 1) {
    throw UsageError{"one stream address is needed"};
  }
  double seconds = NumberOption(args, "seconds", 10);
  auto device = static_cast<int>(NumberOption(args, "device", ctx.config.audioDevice));
  double volume = NumberOption(args, "volume", 1);
  if (device != -1 && device != 0) {
    throw UsageError{"--device is -1 (default output) or 0 (no sound)"};
  }

  std::unique_ptr<AudioLibrary> audio = CreateAudioEngine();
  if (!StartEngine(*audio, device, ctx.err)) {
    return 1;
  }
  EventPrinter printer(ctx.out);
  audio->SetVolume(static_cast<float>(volume));
  Clock::time_point deadline =
      start + std::chrono::milliseconds(static_cast<long long>(seconds * 1000));

  Clock::time_point creating = Clock::now();
  AudioHandle stream = audio->StreamCreateURL(
      args.positional()[0], 0, BASS_STREAM_BLOCK | BASS_STREAM_STATUS | BASS_STREAM_AUTOFREE,
      [&printer](const void* buffer, std::uint32_t length, void*) {
        if (buffer && length == 0) {
          std::string text;
          for (const char* line = static_cast<const char*>(buffer); *line;
               line += std::char_traits<char>::length(line) + 1) {
            text += text.empty() ? "" : "\n";
            text += line;
          }
          printer.Print({{"event", "status"}, {"text", text}});
        }
      },
      nullptr);
  if (stream == 0) {
    printer.Print(
        {{"event", "failed"}, {"error", audio->ErrorGetCode()}, {"ms", MillisecondsSince(creating)}});
    audio->Free();
    return 1;
  }
  printer.Print({{"event", "created"}, {"ms", MillisecondsSince(creating)}});
  PrintTags(*audio, stream, printer);
  ChannelInfo info;
  if (audio->ChannelGetInfo(stream, info)) {
    printer.Print({{"event", "info"}, {"freq", info.freq}, {"chans", info.chans}, {"ctype", info.ctype}});
  }
  WaitForBuffer(*audio, stream, printer, deadline);

  SyncContext context{audio.get(), &printer};
  RegisterSyncs(*audio, stream, context);
  audio->ChannelPlay(stream, false);

  bool playing = false;
  Clock::time_point nextFft = Clock::now();
  std::vector<float> fft(512);
  while (Clock::now() < deadline) {
    std::uint32_t active = audio->ChannelIsActive(stream);
    if (active == BASS_ACTIVE_STOPPED) {
      break;  // ended (and freed itself)
    }
    if (active == BASS_ACTIVE_PLAYING) {
      if (!playing) {
        playing = true;
        printer.Print({{"event", "playing"}, {"ms", MillisecondsSince(start)}});
        nextFft = Clock::now() + std::chrono::seconds(1);
      } else if (Clock::now() >= nextFft &&
                 audio->ChannelGetData(stream, fft, BASS_DATA_FFT1024) > 0) {
        printer.Print({{"event", "fft"}, {"peak_bin", PeakBin(fft)}});
      }
    }
    while (playing && nextFft <= Clock::now()) {
      nextFft += std::chrono::seconds(1);
    }
    // Fine steps until the first sample, then once a second, at the next spectrum: a program
    // measured beside others wakes for nothing but its engine.
    if (playing) {
      std::this_thread::sleep_until(std::min(nextFft, deadline));
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  printer.Print({{"event", "end"}, {"active", audio->ChannelIsActive(stream)}});
  audio->StreamFree(stream);
  audio->Free();
  return 0;
}

}  // namespace mv::tool
