#include <cstdint>
#include <string>
#include <vector>

#include "playback/engine/ogg_title_scanner.h"

// Network bytes as they arrive, cut into two reads at a point the first byte chooses.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  std::size_t cut = 1 + data[0] * (size - 1) / 255;
  mv::engine::OggTitleScanner scanner([](std::vector<std::string>) {});
  scanner.Feed(data + 1, cut - 1);
  scanner.Feed(data + cut, size - cut);
  return 0;
}
