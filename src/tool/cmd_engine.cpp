/*
 * Plays one stream address through the program's own audio engine for a limited time and reports
 * what happens as JSON Lines. RunEngine sets up the engine, opens the stream, waits for its
 * buffer, registers the syncs, starts playing and then polls the channel until it stops or the
 * deadline passes. The download callback and the syncs report through the same EventPrinter as the
 * main loop, so its lock keeps lines whole. With --wav a tap copies the mixed samples into a
 * MixRecording, which is turned into a file only after the engine is freed. What the callbacks
 * point to lives in RunEngine's frame, so the engine has to be freed before that function returns.
 */
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <mutex>
#include <ostream>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/audio_setup.h"
#include "app/program_paths.h"
#include "base/file_io.h"
#include "playback/engine/audio_engine.h"
#include "playback/level_memory.h"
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
  // The event becomes one unindented line and is flushed at once, so a program reading the output
  // sees it when it happens.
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

// Handed to the sync callbacks as their user pointer. It owns nothing, and it must stay alive
// until the stream can no longer fire a sync.
struct SyncContext {
  AudioLibrary* audio;
  EventPrinter* printer;
};

long long MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// One text with a line break between lines: {"a", "b"} gives "a\nb". No list gives "", and an
// empty line at the front adds no break.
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
    // Leaves the switch for the message below, which adds the library's error code.
    case AudioSetupResult::kNoDevice:
      break;
  }
  err << "melodivanta-tool: cannot open the audio device (error " << audio.ErrorGetCode() << ")\n";
  return false;
}

// Prints one event for each kind of tag the stream has; a kind it lacks prints nothing.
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
  // Below any real percentage, so that a first reading of 0 is printed too.
  long long last = -1;
  while (Clock::now() < deadline) {
    std::int64_t end = audio.StreamGetFilePosition(stream, BASS_FILEPOS_END);
    // Without a buffer length there is nothing to wait for, and the division below needs a
    // positive one.
    if (end <= 0) {
      return;
    }
    // The share of the buffer downloaded but not yet decoded. With 48000 downloaded, 8000 read and
    // a length of 64000 this is 40000 * 100 / 64000 = 62.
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

// Each sync is paired with the tag kind that holds its news; the callback reads that tag afresh
// when it fires.
void RegisterSyncs(AudioLibrary& audio, AudioHandle stream, SyncContext& context) {
  const std::tuple<const char*, std::uint32_t, std::uint32_t> kinds[] = {
      {"META", BASS_SYNC_META, BASS_TAG_META},
      {"OGG_CHANGE", BASS_SYNC_OGG_CHANGE, BASS_TAG_OGG},
      {"WMA_CHANGE", BASS_SYNC_WMA_CHANGE, BASS_TAG_WMA},
      {"WMA_META", BASS_SYNC_WMA_META, BASS_TAG_WMA_META}};
  for (const auto& [name, type, tag] : kinds) {
    // The callback runs long after this loop, so it captures its own copies of the name and the
    // tag kind.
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

// The index of the strongest bin; of equal ones the lowest, and 0 for an empty spectrum.
int PeakBin(const std::vector<float>& fft) {
  return static_cast<int>(std::max_element(fft.begin(), fft.end()) - fft.begin());
}

// What the mixer sent to the output, kept for --wav: room for the whole run is taken before
// the output starts, so the output's thread never allocates; beyond it frames are counted, not
// kept.
class MixRecording {
 public:
  static constexpr int kFreq = 44100;  // the rate SetUpAudioLibrary opens the output at
  static constexpr std::size_t kChannels = 2;

  // Five seconds more than the run, in interleaved samples: 10 seconds take 15 * 44100 * 2 =
  // 1323000.
  explicit MixRecording(double seconds)
      : m_samples(static_cast<std::size_t>((seconds + 5.0) * kFreq) * kChannels) {}

  // Called by the output's thread. It neither locks nor allocates, and what no longer fits is cut
  // off and counted.
  void Take(const std::int16_t* samples, std::size_t frames) {
    std::size_t at = m_used.load(std::memory_order_relaxed);
    // m_used never exceeds the size, so the subtraction cannot wrap. With room for 200 samples,
    // 300 stereo frames give n = 200, and 300 - 100 = 200 frames count as dropped.
    std::size_t n = std::min(frames * kChannels, m_samples.size() - at);
    std::copy_n(samples, n, m_samples.begin() + static_cast<std::ptrdiff_t>(at));
    // Released after the copy, so that a reader who acquires this count also sees the samples
    // below it.
    m_used.store(at + n, std::memory_order_release);
    m_dropped.fetch_add(frames - n / kChannels, std::memory_order_relaxed);
  }

  // A 16-bit PCM WAV file of what was taken; once the output has stopped.
  std::string WavBytes() const {
    std::size_t used = m_used.load(std::memory_order_acquire);
    auto dataBytes = static_cast<std::uint32_t>(used * 2);
    std::string out;
    // Writes the low byte first, as WAV requires: put(44100, 4) gives 44 AC 00 00.
    auto put = [&out](std::uint32_t value, int bytes) {
      for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    out += "RIFF";
    // The bytes that follow this field: 4 for "WAVE", 24 for the format chunk, 8 for the data
    // chunk's header, then the samples.
    put(36 + dataBytes, 4);
    out += "WAVEfmt ";
    put(16, 4);
    put(1, 2);  // PCM
    put(kChannels, 2);
    put(kFreq, 4);
    put(kFreq * kChannels * 2, 4);
    put(kChannels * 2, 2);
    put(16, 2);
    out += "data";
    put(dataBytes, 4);
    // The cast keeps the bits of negative samples: -2 is written as FE FF.
    for (std::size_t i = 0; i < used; ++i) put(static_cast<std::uint16_t>(m_samples[i]), 2);
    return out;
  }
  std::size_t DroppedFrames() const { return m_dropped.load(); }

 private:
  std::vector<std::int16_t> m_samples;
  std::atomic<std::size_t> m_used{0};
  std::atomic<std::size_t> m_dropped{0};
};

bool LevelOption(const Args& args) {
  std::string level = args.value("level").value_or("off");
  if (level != "on" && level != "off") {
    throw UsageError{"--level is on or off"};
  }
  return level == "on";
}

}  // namespace

int RunEngine(Context& ctx) {
  // Taken before anything else, so the run's length and the time in the "playing" event include
  // the engine's start-up.
  Clock::time_point start = Clock::now();
  Args args(ctx.words, {"seconds", "device", "volume", "level", "levels", "wav"});
  if (!args.error().empty()) {
    throw UsageError{args.error()};
  }
  if (args.positional().size() != 1) {
    throw UsageError{"one stream address is needed"};
  }
  double seconds = NumberOption(args, "seconds", 10);
  auto device = static_cast<int>(NumberOption(args, "device", ctx.config.audioDevice));
  double volume = NumberOption(args, "volume", 1);
  // The device from the configuration is held to the same two values as the option.
  if (device != -1 && device != 0) {
    throw UsageError{"--device is -1 (default output) or 0 (no sound)"};
  }
  bool levelling = LevelOption(args);
  std::optional<std::string> wav = args.value("wav");
  const std::string& url = args.positional()[0];

  // Declared before the engine, hence destroyed after it: the tap writes into it through a
  // reference. Without --wav the tap stays empty.
  std::optional<MixRecording> recording;
  MixTap tap;
  if (wav) {
    recording.emplace(seconds);
    tap = [&recording](const std::int16_t* samples, std::size_t frames) {
      recording->Take(samples, frames);
    };
  }
  std::unique_ptr<AudioLibrary> audio = CreateAudioEngine(std::move(tap));
  if (!StartEngine(*audio, device, ctx.err)) {
    return 1;
  }
  EventPrinter printer(ctx.out);
  audio->SetVolume(static_cast<float>(volume));
  // As the player does: the station starts at the gain its last levelled play ended with.
  LevelMemory levels(args.value("levels").value_or(CurrentProgramPaths().LevelFile()));
  std::string levelKey = LevelKey("", url);
  if (levelling) {
    levels.Load();
    // A station without a remembered gain starts at 0 dB.
    double startDb = levels.GainDb(levelKey).value_or(0.0);
    audio->SetConfig(MV_CONFIG_LEVELLING, 1);
    // The gain travels as signed hundredths of a decibel in an unsigned value: -3.25 dB is -325,
    // passed as 4294966971.
    audio->SetConfig(MV_CONFIG_LEVEL_GAIN,
                     static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(startDb * 100))));
    printer.Print({{"event", "level"}, {"start_gain_db", startDb}});
  }
  Clock::time_point deadline =
      start + std::chrono::milliseconds(static_cast<long long>(seconds * 1000));

  Clock::time_point creating = Clock::now();
  AudioHandle stream = audio->StreamCreateURL(
      url, 0, BASS_STREAM_BLOCK | BASS_STREAM_STATUS | BASS_STREAM_AUTOFREE,
      [&printer](const void* buffer, std::uint32_t length, void*) {
        // A buffer with length 0 carries the server's status lines rather than audio. Audio
        // blocks, and the null buffer at the download's end, are ignored here.
        if (buffer && length == 0) {
          std::string text;
          // The lines stand one after another, each with its zero character, and an empty one ends
          // them. The step therefore skips the text and its terminator.
          for (const char* line = static_cast<const char*>(buffer); *line;
               line += std::char_traits<char>::length(line) + 1) {
            text += text.empty() ? "" : "\n";
            text += line;
          }
          printer.Print({{"event", "status"}, {"text", text}});
        }
      },
      nullptr);
  // The error code is read before Free, and Free is called here because the clean-up at the end is
  // not reached.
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
  // Before the start of playing, so that a change met in the first samples is reported as well.
  RegisterSyncs(*audio, stream, context);
  audio->ChannelPlay(stream, false);

  bool playing = false;
  Clock::time_point nextFft = Clock::now();
  // A 1024-sample transform yields 512 bins; at 44100 Hz they lie about 43 Hz apart.
  std::vector<float> fft(512);
  while (Clock::now() < deadline) {
    std::uint32_t active = audio->ChannelIsActive(stream);
    if (active == BASS_ACTIVE_STOPPED) {
      break;  // ended (and freed itself)
    }
    if (active == BASS_ACTIVE_PLAYING) {
      // Reported once, at the first sight of playing; the first spectrum is due a second later.
      if (!playing) {
        playing = true;
        printer.Print({{"event", "playing"}, {"ms", MillisecondsSince(start)}});
        nextFft = Clock::now() + std::chrono::seconds(1);
      } else if (Clock::now() >= nextFft &&
                 audio->ChannelGetData(stream, fft, BASS_DATA_FFT1024) > 0) {
        printer.Print({{"event", "fft"}, {"peak_bin", PeakBin(fft)}});
      }
    }
    // Skips every second already past, so a delay gives one spectrum and not a burst: due at 3.0
    // with the time at 5.2, the next is at 6.0.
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
  // State and gain are asked for before StreamFree gives up the handle. A gain that cannot be read
  // is neither printed nor remembered.
  json end = {{"event", "end"}, {"active", audio->ChannelIsActive(stream)}};
  float gainDb = 0.0f;
  if (levelling && audio->ChannelGetAttribute(stream, MV_ATTRIB_LEVEL_GAIN, gainDb)) {
    end["level_gain_db"] = gainDb;
    levels.Remember(levelKey, gainDb, static_cast<std::int64_t>(std::time(nullptr)));
  }
  printer.Print(end);
  audio->StreamFree(stream);
  // Ends the output before the recording is read, so no Take runs beside WavBytes.
  audio->Free();
  if (wav) {
    WriteFileAtomically(*wav, recording->WavBytes());
    // Only a note on the error stream: the file is written and the command still succeeds.
    if (recording->DroppedFrames() > 0) {
      ctx.err << "melodivanta-tool: " << recording->DroppedFrames()
              << " frames beyond the run's length were left out of " << *wav << "\n";
    }
  }
  return 0;
}

}  // namespace mv::tool
