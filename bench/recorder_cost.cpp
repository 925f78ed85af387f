// What the recorder and the time-shift store themselves cost: the bytes of N seconds of a
// 128 kbit/s MP3 station, in chunks of a TCP segment's size as the download callback hands them
// over, through Recorder into files of a temporary folder (a title change every 20 seconds), and
// into a 30-minute TimeShiftStore. Prints the CPU time (user + sys) of each of R rounds and
// their medians, as one JSON line.
//   recorder_cost [SECONDS] [ROUNDS]
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "playback/recorder.h"
#include "playback/time_shift_store.h"

namespace {

constexpr std::size_t kBytesPerSecond = 16000;
constexpr std::size_t kChunk = 1448;
constexpr int kSecondsPerTitle = 20;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void PrintRounds(const char* name, const std::vector<double>& costs) {
  std::printf("\"%s\":[", name);
  for (std::size_t i = 0; i < costs.size(); ++i) std::printf("%s%.4f", i ? "," : "", costs[i]);
  std::printf("],\"%s_median\":%.4f", name, Median(costs));
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// MPEG-1 layer III frames of 128 kbit/s at 44.1 kHz (417 bytes), payload without sync bytes.
std::string Frames(std::size_t bytes) {
  std::string frame = "\xFF\xFB\x90\x00";
  frame.resize(417, '\x55');
  std::string out;
  while (out.size() < bytes) out += frame;
  out.resize(bytes);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
  int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  std::string stream = Frames(kBytesPerSecond * static_cast<std::size_t>(seconds));
  std::filesystem::path folder = std::filesystem::temp_directory_path() / "mv-recorder-cost";
  std::vector<double> costs, storeCosts;
  for (int round = 0; round < rounds; ++round) {
    std::filesystem::remove_all(folder);
    double before = CpuSeconds();
    mv::Recorder recorder;
    if (recorder.Start({folder, "Bench FM", "audio/mpeg", "Artist - Song 0"})) return 1;
    std::size_t perTitle = kBytesPerSecond * kSecondsPerTitle;
    for (std::size_t at = 0; at < stream.size(); at += kChunk) {
      if (at / perTitle != (at + kChunk) / perTitle) {
        recorder.OnTitle("Artist - Song " + std::to_string((at + kChunk) / perTitle));
      }
      std::size_t n = std::min(kChunk, stream.size() - at);
      recorder.OnDownload(stream.data() + at, static_cast<std::uint32_t>(n));
    }
    recorder.Stop();
    costs.push_back(CpuSeconds() - before);

    before = CpuSeconds();
    int error = 0;
    auto store = mv::TimeShiftStore::Create(std::filesystem::temp_directory_path(),
                                            mv::TimeShiftStore::CapacityFor(30, 128000), error);
    if (!store) return 1;
    for (std::size_t at = 0; at < stream.size(); at += kChunk) {
      store->Append(stream.data() + at, std::min(kChunk, stream.size() - at), error);
    }
    storeCosts.push_back(CpuSeconds() - before);
  }
  std::filesystem::remove_all(folder);
  std::printf("{\"seconds\":%d,\"rounds\":%d,", seconds, rounds);
  PrintRounds("recorder", costs);
  std::printf(",");
  PrintRounds("store", storeCosts);
  std::printf("}\n");
  return 0;
}
