/*
 * Checks the two steps from a server's answer to a stream address: DetectPlaylist names the
 * playlist format from the media type, the path and the first bytes, and FirstPlaylistEntry takes
 * the first address out of a body of a given format. Each test walks a table, so a new rule
 * usually needs just a new row.
 */
#include <gtest/gtest.h>

#include "playback/engine/playlist_answer.h"

namespace mv::engine {
namespace {

TEST(PlaylistAnswer, DetectsByTypePathAndBody) {
  struct Case {
    const char* type;
    const char* path;
    const char* head;
    // The body can overrule the type: audio/x-mpegurl gives M3u for a plain address but Hls once
    // an #EXT-X- tag appears, and video/x-ms-asf gives Asx for markup, even after blanks, but None
    // for binary data.
    PlaylistKind kind;
  } cases[] = {
      {"audio/x-scpls", "/listen", "", PlaylistKind::Pls},
      {"text/plain", "/radio.pls", "", PlaylistKind::Pls},
      {"audio/x-mpegurl", "/x", "http://a/\n", PlaylistKind::M3u},
      {"audio/x-mpegurl", "/x", "#EXTM3U\n#EXT-X-TARGETDURATION:6\n", PlaylistKind::Hls},
      {"application/vnd.apple.mpegurl", "/x", "", PlaylistKind::Hls},
      {"", "/live/index.m3u8", "", PlaylistKind::Hls},
      {"", "/a.m3u", "", PlaylistKind::M3u},
      {"video/x-ms-asf", "/x", "  <ASX version=\"3\">", PlaylistKind::Asx},
      {"video/x-ms-asf", "/x", "\x30\x26\xb2\x75", PlaylistKind::None},
      {"", "/a.asx", "", PlaylistKind::Asx},
      {"text/html", "/index.html", "<html>", PlaylistKind::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DetectPlaylist(c.type, c.path, c.head), c.kind) << c.type << " " << c.path;
  }
}

TEST(PlaylistAnswer, TakesTheFirstStreamAddress) {
  struct Case {
    PlaylistKind kind;
    const char* body;
    // Empty when the body yields no address, as with an href whose quote never closes. The key
    // File matches in any case but needs a number after it, so file3 counts and FileName does not.
    std::optional<std::string> entry;
  } cases[] = {
      {PlaylistKind::Pls, "[playlist]\r\nNumberOfEntries=2\r\nFile1=http://a/1\r\nFile2=http://b/2\r\n",
       "http://a/1"},
      {PlaylistKind::Pls, "[playlist]\nTitle1=x\nfile3 = http://c/3 \n", "http://c/3"},
      {PlaylistKind::Pls, "[playlist]\nFileName=http://no/\nNumberOfEntries=0\n", std::nullopt},
      {PlaylistKind::M3u, "\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:-1,Radio\r\n\r\nhttp://m/3u\r\n",
       "http://m/3u"},
      {PlaylistKind::M3u, "relative/stream.mp3\n", "relative/stream.mp3"},
      {PlaylistKind::M3u, "#EXTM3U\n# only comments\n", std::nullopt},
      {PlaylistKind::Asx,
       "<asx version=\"3.0\"><entry><REF HREF = 'mms://w/x?a=1&amp;b=2' /></entry></asx>",
       "mms://w/x?a=1&b=2"},
      {PlaylistKind::Asx, "<asx><entry><reference href=\"x\"/><ref href=\"http://r/\"/></entry>",
       "http://r/"},
      {PlaylistKind::Asx, "<asx><entry><ref href=\"http://broken", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FirstPlaylistEntry(c.kind, c.body), c.entry) << c.body;
  }
}

}  // namespace
}  // namespace mv::engine
