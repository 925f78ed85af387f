/*
 * Checks how a stream URL is sorted into Http, Ffmpeg or Refused, and how its path and a media
 * type are brought into a form that compares easily.
 */
#include <gtest/gtest.h>

#include "playback/engine/stream_address.h"

namespace mv::engine {
namespace {

TEST(StreamAddress, OpensOnlyNetworkStreams) {
  struct Case {
    const char* url;
    // HTTPS in capitals is accepted, but RTMP in capitals is refused. A scheme without a host is
    // refused too, and so is concat:, although an http address stands inside it.
    AddressKind kind;
  } cases[] = {
      {"http://127.0.0.1:8000/a.mp3", AddressKind::Http},
      {"HTTPS://radio.example/live", AddressKind::Http},
      {"rtmp://127.0.0.1/live/test", AddressKind::Ffmpeg},
      {"rtmps://h/app", AddressKind::Ffmpeg},
      {"mms://h/x", AddressKind::Ffmpeg},
      {"mmsh://h/x", AddressKind::Ffmpeg},
      {"mmst://h/x", AddressKind::Ffmpeg},
      {"RTMP://127.0.0.1/live/test", AddressKind::Refused},
      {"file:///etc/passwd", AddressKind::Refused},
      {"pipe:0", AddressKind::Refused},
      {"data:audio/mp3;base64,AAAA", AddressKind::Refused},
      {"/home/user/song.mp3", AddressKind::Refused},
      {"concat:http://a|file:/etc/passwd", AddressKind::Refused},
      {"http://", AddressKind::Refused},
      {"", AddressKind::Refused},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClassifyAddress(c.url), c.kind) << c.url;
  }
}

// LowerPath drops the query and fragment and is empty when nothing follows the host. MediaType
// cuts the parameters at the semicolon and trims the blanks.
TEST(StreamAddress, PathsAndMediaTypes) {
  EXPECT_EQ(LowerPath("http://h:80/Dir/A.PLS?x=1#f"), "/dir/a.pls");
  EXPECT_EQ(LowerPath("http://h"), "");
  EXPECT_EQ(MediaType(" Audio/MPEG ; charset=x"), "audio/mpeg");
  EXPECT_EQ(MediaType(""), "");
}

}  // namespace
}  // namespace mv::engine
