#include <cstdint>
#include <string>
#include <string_view>

#include "playback/favourites_exchange.h"
#include "playback/playlist.h"

// The same bytes through the PLS, M3U and ASX readers, from a stored station and from nothing;
// then through the import readers of every list format.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (auto* reader : {mv::ReadPlsText, mv::ReadM3uText, mv::ReadAsxText}) {
    std::string name = "Radyo", address = "http://127.0.0.1/";
    reader(bytes, name, address);
    std::string emptyName, emptyAddress;
    reader(bytes, emptyName, emptyAddress);
  }
  for (auto format : {mv::StationListFormat::M3u, mv::StationListFormat::Pls,
                      mv::StationListFormat::Asx, mv::StationListFormat::DirectoryJson}) {
    mv::ReadStationList(format, bytes);
  }
  return 0;
}
