// What a held or stalled stream costs: plays URL on the no-sound device, then measures the
// process's CPU time over a window while Stop holds the output, and over a window while the
// stream reports stalled (give an address that stops sending; icy_server.py --mode stall).
//   engine_idle PLAYING_URL [STALLING_URL]
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "playback/engine/audio_engine.h"

namespace {

using namespace std::chrono_literals;

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Percent of one core used over `window`.
double CostOver(std::chrono::seconds window) {
  double before = CpuSeconds();
  std::this_thread::sleep_for(window);
  return (CpuSeconds() - before) * 100.0 / static_cast<double>(window.count());
}

mv::AudioHandle Play(mv::AudioLibrary& audio, const std::string& url) {
  mv::AudioHandle stream = audio.StreamCreateURL(
      url, 0, mv::BASS_STREAM_BLOCK | mv::BASS_STREAM_STATUS | mv::BASS_STREAM_AUTOFREE, nullptr,
      nullptr);
  if (stream != 0) {
    audio.ChannelPlay(stream, false);
  }
  return stream;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: engine_idle PLAYING_URL [STALLING_URL]\n");
    return 2;
  }
  auto audio = mv::CreateAudioEngine();
  if (!audio->Init(0, 44100, 0, nullptr)) {
    return 1;
  }
  audio->SetConfig(mv::BASS_CONFIG_NET_TIMEOUT, 60000);
  mv::AudioHandle stream = Play(*audio, argv[1]);
  if (stream == 0) {
    std::fprintf(stderr, "cannot open %s: error %d\n", argv[1], audio->ErrorGetCode());
    return 1;
  }
  std::this_thread::sleep_for(2s);
  std::printf("{\"playing_cpu_percent\":%.3f}\n", CostOver(5s));
  audio->Stop();
  std::this_thread::sleep_for(2s);  // the download buffer fills up, then all waits
  std::printf("{\"held_cpu_percent\":%.3f}\n", CostOver(10s));
  audio->Start();
  audio->StreamFree(stream);
  if (argc > 2) {
    stream = Play(*audio, argv[2]);
    while (stream != 0 && audio->ChannelIsActive(stream) != mv::BASS_ACTIVE_STALLED) {
      std::this_thread::sleep_for(100ms);
    }
    std::printf("{\"stalled_cpu_percent\":%.3f}\n", CostOver(10s));
  }
  audio->Free();
  return 0;
}
