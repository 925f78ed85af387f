/*
 * Works out which directory servers to ask and with what request path. FindDirectoryServers
 * returns the configured list if there is one, and otherwise resolves the host to addresses and
 * each address back to a name. SplitServerList makes a list of base addresses from one string, and
 * StationSearchPath gives the part that follows a base address.
 */
#include "catalogue/directory_servers.h"

#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <memory>
#include <random>

#include "base/log.h"
#include "base/text_trim.h"

namespace mv {
namespace {

// Lets a unique_ptr free the whole chain on every way out; a null list never reaches it.
struct AddressListDeleter {
  void operator()(addrinfo* list) const { freeaddrinfo(list); }
};

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

// Works byte by byte, so a blank becomes "%20" and the two UTF-8 bytes C3 BC become "%C3%BC".
std::string QueryValue(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (IsUnreserved(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15u];
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> FindDirectoryServers(const DirectorySettings& settings) {
  if (!settings.servers.empty()) return settings.servers;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // Without a socket type the resolver may list each address once per type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  int error = getaddrinfo(settings.host.c_str(), "443", &hints, &found);
  std::unique_ptr<addrinfo, AddressListDeleter> list(found);
  if (error != 0) {
    LogWarning("directory", "cannot look up " + settings.host + ": " + gai_strerror(error));
    return {};
  }
  std::vector<std::string> servers;
  for (const addrinfo* a = list.get(); a != nullptr; a = a->ai_next) {
    char name[NI_MAXHOST];
    // NI_NAMEREQD turns an address without a name into an error; otherwise its digits would come
    // back as the name.
    if (getnameinfo(a->ai_addr, a->ai_addrlen, name, sizeof name, nullptr, 0, NI_NAMEREQD) != 0) {
      continue;
    }
    std::string server = std::string("https://") + name;
    if (std::find(servers.begin(), servers.end(), server) == servers.end()) {
      servers.push_back(std::move(server));
    }
  }
  if (servers.empty()) LogWarning("directory", "no address of " + settings.host + " has a name");
  std::shuffle(servers.begin(), servers.end(), std::mt19937(std::random_device{}()));
  return servers;
}

std::vector<std::string> SplitServerList(const std::string& list) {
  std::vector<std::string> servers;
  std::size_t start = 0;
  // For the last item find gives npos, which min turns into the size; start then lands one past it
  // and ends the loop.
  while (start <= list.size()) {
    std::size_t end = std::min(list.find(',', start), list.size());
    std::string_view item = Trim(std::string_view(list).substr(start, end - start));
    while (!item.empty() && item.back() == '/') item.remove_suffix(1);
    if (!item.empty()) servers.emplace_back(item);
    start = end + 1;
  }
  return servers;
}

std::string StationSearchPath(const std::string& country) {
  std::string path = "/json/stations/search?";
  if (!country.empty()) path += "countrycode=" + QueryValue(country) + "&";
  return path + "hidebroken=true&order=clickcount&reverse=true&limit=100000";
}

}  // namespace mv
