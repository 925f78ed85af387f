/*
 * Builds a large made-up JSON answer and serves it over loopback HTTP, so that an update can be
 * measured without a network. The server's constructor binds and listens before it starts a single
 * thread, which answers one client after another with the same body. The destructor stops that
 * thread by shutting down the listening socket.
 */
#include "directory_answer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <random>
#include <stdexcept>
#include <thread>

namespace mv::bench {
namespace {

const char* const kWords[] = {"Kral",  "Süper", "Güneş", "Şehir",     "Işık", "Yıldız", "Gönül",
                              "Dünya", "Özgür", "Çağrı", "Karadeniz", "Ege",  "Türkü",  "Neşe"};
const char* const kCities[] = {"İstanbul",  "İzmir",    "Ankara", "Muğla", "Şanlıurfa", "Çanakkale",
                               "Eskişehir", "Kırşehir", "Düzce",  "Ağrı",  "Iğdır",     "Uşak"};
const char* const kTags[] = {"pop",   "türkçe pop", "arabesk", "halk müziği", "rock",
                             "haber", "spor",       "slow",    "nostalji",    "90lar"};

// N is deduced from the array, so a list can grow without a count to update, though a new length
// changes which items are picked.
template <typename T, std::size_t N>
const char* Pick(std::mt19937& random, T (&items)[N]) {
  return items[random() % N];
}

}  // namespace

std::string GenerateDirectoryAnswer(int count) {
  // The fixed seed makes runs comparable; adding or removing a draw shifts every later value.
  std::mt19937 random(1923);
  nlohmann::ordered_json answer = nlohmann::ordered_json::array();
  char uuid[40];
  for (int i = 0; i < count; ++i) {
    // The text is 36 characters and a terminator, which fits in 40. The last group is the
    // station's index, so ids never repeat: station 10 ends in 00000000000a.
    std::snprintf(uuid, sizeof uuid, "%08x-%04x-11e8-ae97-%012x", static_cast<unsigned>(random()),
                  static_cast<unsigned>(random() & 0xFFFF), static_cast<unsigned>(i));
    // Drawn once because the name and the state must agree on the city.
    std::string city = Pick(random, kCities);
    std::string address = "http://yayin" + std::to_string(i) + ".radyo.com.tr:8000/stream";
    std::string tags = std::string(Pick(random, kTags)) + "," + Pick(random, kTags);
    answer.push_back({
        {"changeuuid", uuid},
        {"stationuuid", uuid},
        {"serveruuid", nullptr},
        {"name", std::string(Pick(random, kWords)) + " FM " + city},
        {"url", address},
        {"url_resolved", address},
        {"homepage", "https://www.radyo" + std::to_string(i) + ".com.tr/"},
        {"favicon", "https://www.radyo" + std::to_string(i) + ".com.tr/favicon.ico"},
        {"tags", tags},
        {"country", "Turkey"},
        {"countrycode", "TR"},
        {"iso_3166_2", nullptr},
        {"state", city},
        {"language", "turkish"},
        {"languagecodes", "tr"},
        {"votes", random() % 500},
        {"lastchangetime", "2026-11-02 10:20:30"},
        {"lastchangetime_iso8601", "2026-11-02T10:20:30Z"},
        {"codec", "MP3"},
        {"bitrate", 128},
        {"hls", 0},
        {"lastcheckok", 1},
        {"lastchecktime", "2026-12-20 08:00:00"},
        {"lastchecktime_iso8601", "2026-12-20T08:00:00Z"},
        {"lastcheckoktime", "2026-12-20 08:00:00"},
        {"lastcheckoktime_iso8601", "2026-12-20T08:00:00Z"},
        {"lastlocalchecktime", "2026-12-20 08:00:00"},
        {"lastlocalchecktime_iso8601", "2026-12-20T08:00:00Z"},
        {"clicktimestamp", "2026-12-20 08:00:00"},
        {"clicktimestamp_iso8601", "2026-12-20T08:00:00Z"},
        {"clickcount", random() % 5000},
        {"clicktrend", 0},
        {"ssl_error", 0},
        {"geo_lat", nullptr},
        {"geo_long", nullptr},
        {"has_extended_info", false},
    });
  }
  return answer.dump();
}

struct LoopbackAnswer::Thread {
  std::thread thread;
};

LoopbackAnswer::LoopbackAnswer(std::string body) : m_body(std::move(body)) {
  m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port is left at zero, so the system picks a free one and parallel runs do not collide;
  // getsockname then tells which.
  if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(m_fd, 8) != 0) {
    throw std::runtime_error("cannot listen on loopback");
  }
  socklen_t length = sizeof address;
  ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
  m_port = ntohs(address.sin_port);
  // Started last, since Serve reads m_fd and m_body from the new thread. Clients connecting before
  // its first accept wait in the listen queue.
  m_thread = new Thread{std::thread([this] { Serve(); })};
}

// The shutdown wakes the blocked accept with an error, which ends Serve. The socket is closed only
// after the join, so the thread cannot accept on a reused descriptor number.
LoopbackAnswer::~LoopbackAnswer() {
  ::shutdown(m_fd, SHUT_RDWR);
  m_thread->thread.join();
  delete m_thread;
  ::close(m_fd);
}

void LoopbackAnswer::Serve() {
  for (;;) {
    int client = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return;
    char request[4096];
    // The request is read but not examined, so every path gets the same answer.
    [[maybe_unused]] ssize_t got = ::recv(client, request, sizeof request, 0);
    std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                         std::to_string(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body;
    std::size_t sent = 0;
    while (sent < answer.size()) {
      // A send may take only part of the answer, so the loop resumes at sent. MSG_NOSIGNAL turns a
      // client's early hang-up into an error that drops this client instead of a SIGPIPE that
      // would end the process.
      ssize_t n = ::send(client, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
    ::close(client);
  }
}

}  // namespace mv::bench
