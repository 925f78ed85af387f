// The connection of a stream that flows long enough for its socket to wake the reader per batch
// of bytes rather than per packet: the batching must hold back no byte at the stream's end or
// when it falls silent.

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "e2e/engine/engine_peers.h"
#include "playback/engine/http_connection.h"
#include "playback/engine/icy_demux.h"

namespace mv::test {
namespace {

using engine::HttpConnection;
using engine::HttpEnd;

// The server's default burst, then 6 s at its 16000 bytes a second: the batching starts after
// 4 s. Pieces of 4096 bytes are cut at every 4500th byte by a metadata block, so the server's
// last piece before the end is a short one that a batch would hold back.
constexpr int kMetaint = 4500;
constexpr std::size_t kAudioBytes = 36 * kMetaint;

TEST(HttpConnection, TheLastBytesOfABatchedStreamArriveWhenItEndsOrFallsSilent) {
  struct Case {
    const char* mode;
    HttpEnd end;
  };
  const Case cases[] = {
      {"close", HttpEnd::Closed},
      // Silent for longer than the connection's time-out.
      {"stall", HttpEnd::TimedOut},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    IcyServer server({"--mode", c.mode, "--after", std::to_string(kAudioBytes), "--pause", "60",
                      "--metaint", std::to_string(kMetaint)});
    std::atomic<bool> stop{false};
    HttpConnection connection(stop, 3000);
    std::size_t audio = 0;
    engine::IcyDemux demux(
        kMetaint, [&](const std::uint8_t*, std::size_t n) { audio += n; }, [](std::string) {});
    HttpConnection::Events events;
    events.onAnswer = [](const engine::HttpAnswer&) { return true; };
    events.onBody = [&](const std::uint8_t* data, std::size_t size) {
      demux.Feed(data, size);
      return true;
    };
    EXPECT_EQ(connection.Run(server.Url(), events).end, c.end);
    EXPECT_EQ(audio, kAudioBytes);
  }
}

}  // namespace
}  // namespace mv::test
