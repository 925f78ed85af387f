/*
 * Plays MP3 streams from the local ICY server through the engine and checks tags, buffer fill,
 * metadata, stalls and the end of a stream. In each test the server starts first, the engine opens
 * its URL, and the engine is freed before the server object goes. Engine callbacks and state
 * change in the background, so the tests poll with WaitFor and then check. Byte counts translate
 * to time at 128 kbit/s, 16000 bytes a second.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>

#include "e2e/engine/engine_peers.h"

namespace mv::test {
namespace {

using namespace std::chrono_literals;

// Reads strings that follow each other, each with its own terminator, up to an empty one:
// "a\0b\0\0" gives a and b. The text is copied, so the result does not depend on the engine's
// buffer.
std::vector<std::string> Lines(const void* buffer) {
  std::vector<std::string> lines;
  for (const char* line = static_cast<const char*>(buffer); *line;
       line += std::char_traits<char>::length(line) + 1) {
    lines.emplace_back(line);
  }
  return lines;
}

// A 1024-sample transform yields 512 bins, each 44100 / 1024, about 43 Hz, wide; bin 10 therefore
// lies near 431 Hz. Returns -1 when the engine gives no data, which no expected bin equals.
int PeakBin(AudioLibrary& audio, AudioHandle stream) {
  std::vector<float> fft(512);
  if (audio.ChannelGetData(stream, fft, BASS_DATA_FFT1024) < 0) {
    return -1;
  }
  return static_cast<int>(std::max_element(fft.begin(), fft.end()) - fft.begin());
}

TEST(IcyStream, TagsHoldTheAnswerExactlyAsSent) {
  struct Case {
    std::string status;
    std::uint32_t tag;
    std::uint32_t otherTag;
  } cases[] = {{"ICY 200 OK", BASS_TAG_ICY, BASS_TAG_HTTP},
               {"HTTP/1.0 200 OK", BASS_TAG_HTTP, BASS_TAG_ICY}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    // The headers differ in spacing and case and name the bit rate twice, so trimming, changing
    // case or merging duplicates would fail the exact comparison below.
    IcyServer server({"--status", c.status, "--header", "icy-name:Radyo X", "--header",
                      "icy-br: 128", "--header", "Icy-Br:128", "--header",
                      "Content-Type: audio/mpeg"});
    auto audio = StartEngine();
    std::vector<std::string> status;
    int ends = 0;
    AudioHandle stream = audio->StreamCreateURL(
        server.Url(), 0, kOpeningFlags,
        [&](const void* buffer, std::uint32_t length, void*) {
          // The callback gets three kinds of call: a null buffer at the end, a zero length with
          // the status lines, and otherwise stream data, which is ignored here.
          if (!buffer) {
            ++ends;
          } else if (length == 0) {
            status = Lines(buffer);
          }
        },
        nullptr);
    ASSERT_NE(stream, 0u) << audio->ErrorGetCode();
    const std::vector<std::string> expected = {c.status, "icy-name:Radyo X", "icy-br: 128",
                                               "Icy-Br:128", "Content-Type: audio/mpeg",
                                               "icy-metaint:8192"};
    EXPECT_EQ(audio->ChannelGetTags(stream, c.tag), expected);
    EXPECT_EQ(audio->ChannelGetTags(stream, c.otherTag), std::nullopt);
    EXPECT_EQ(status, expected);
    EXPECT_EQ(audio->ChannelGetTags(stream, BASS_TAG_OGG), std::nullopt);
    ChannelInfo info;
    ASSERT_TRUE(audio->ChannelGetInfo(stream, info));
    EXPECT_EQ(info.freq, 44100u);
    EXPECT_EQ(info.chans, 2u);
    EXPECT_EQ(info.ctype, BASS_CTYPE_STREAM_MP3);
    // 0.001 s is 44.1 frames; 44 whole frames of 2 channels and 2 bytes make 176.
    EXPECT_EQ(audio->ChannelSeconds2Bytes(stream, 0.001), 176);
    float kbps = 0;
    ASSERT_TRUE(audio->ChannelGetAttribute(stream, BASS_ATTRIB_BITRATE, kbps));
    EXPECT_EQ(kbps, 128.0f);
    EXPECT_EQ(audio->ChannelIsActive(stream), BASS_ACTIVE_STOPPED);  // not yet played
    EXPECT_TRUE(WaitFor([&] {
      std::int64_t end = audio->StreamGetFilePosition(stream, BASS_FILEPOS_END);
      // Checking the end first avoids dividing by zero or by the -1 of a stream that is gone. With
      // a buffer of 16000 bytes the integer percentage passes 75 from 12160 bytes on.
      return end > 0 && (audio->StreamGetFilePosition(stream, BASS_FILEPOS_DOWNLOAD) -
                         audio->StreamGetFilePosition(stream, BASS_FILEPOS_CURRENT)) *
                                100 / end >
                            75;
    }, 5s));
    // The first metadata block comes after 8192 bytes of audio: it is in once buffered.
    EXPECT_EQ(audio->ChannelGetTagText(stream, BASS_TAG_META),
              "StreamTitle='Artist - Song';StreamUrl='';");
    EXPECT_EQ(ends, 0);
    audio->Free();
  }
}

// A station's burst of nearly the whole buffer (the player's four seconds) and then nothing for
// a while: what FFmpeg has read ahead of the decoder is still buffered, so the fill passes the
// 75 percent the opening waits for at once. Counted as gone, that read-ahead (16 kB) left the
// fill near 70 percent until as much again came in real time.
TEST(IcyStream, ABurstOfNearlyTheWholeBufferIsEnoughToStart) {
  constexpr std::int64_t kBuffer = 64000;  // 4 s at 128 kbit/s
  constexpr std::int64_t kBurst = 60000;
  // The pause of 30 s outlasts the wait below, so no later bytes can lift the fill.
  IcyServer server({"--mode", "stall", "--burst", std::to_string(kBurst), "--after",
                    std::to_string(kBurst), "--pause", "30"});
  auto audio = StartEngine({.netBufferMs = 4000});
  AudioHandle stream = audio->StreamCreateURL(server.Url(), 0, kOpeningFlags, nullptr, nullptr);
  ASSERT_NE(stream, 0u) << audio->ErrorGetCode();
  ASSERT_EQ(audio->StreamGetFilePosition(stream, BASS_FILEPOS_END), kBuffer);
  ASSERT_TRUE(WaitFor([&] {
    return audio->StreamGetFilePosition(stream, BASS_FILEPOS_DOWNLOAD) >= kBurst;
  }, 5s));
  // Untouched, the burst would give 60000 * 100 / 64000 = 93. Passing needs 48640 bytes, so at
  // most 11360 may count as consumed; 16000 would leave 68.
  std::int64_t fill = (audio->StreamGetFilePosition(stream, BASS_FILEPOS_DOWNLOAD) -
                       audio->StreamGetFilePosition(stream, BASS_FILEPOS_CURRENT)) *
                      100 / kBuffer;
  EXPECT_GT(fill, 75);
  audio->Free();
}

TEST(IcyStream, MetadataInSmallPiecesArrivesAsSyncsAndTheAudioStaysClean) {
  // Pieces of 7 bytes are far shorter than a title block, so the engine has to carry a half-read
  // block from one read to the next.
  IcyServer server({"--chunk", "7", "--metaint", "1000", "--titles", "First|Second",
                    "--title-interval", "1.5"});
  auto audio = StartEngine();
  AudioHandle stream = audio->StreamCreateURL(server.Url(), 0, kOpeningFlags, nullptr, nullptr);
  ASSERT_NE(stream, 0u) << audio->ErrorGetCode();
  std::mutex mutex;
  std::vector<std::string> titles;
  // Set before playback starts, so that the first title change is not missed. The mutex is needed
  // because the callback adds titles while the test's thread searches them.
  audio->ChannelSetSync(
      stream, BASS_SYNC_META, 0,
      [&](AudioHandle, AudioHandle channel, std::uint32_t, void*) {
        auto text = audio->ChannelGetTagText(channel, BASS_TAG_META);
        std::lock_guard lock(mutex);
        titles.push_back(text.value_or("(none)"));
      },
      nullptr);
  ASSERT_TRUE(audio->ChannelPlay(stream, false));
  ASSERT_TRUE(WaitFor([&] {
    std::lock_guard lock(mutex);
    return std::find(titles.begin(), titles.end(), "StreamTitle='Second';StreamUrl='';") !=
           titles.end();
  }, 8s));
  EXPECT_EQ(audio->ChannelIsActive(stream), BASS_ACTIVE_PLAYING);
  // Metadata left in the audio would break MP3 frames and smear the tone's spectrum.
  EXPECT_EQ(PeakBin(*audio, stream), 10);
  // `audio` is declared before the mutex and the titles, so without this call the engine would
  // outlive the locals its callback uses.
  audio->Free();
}

TEST(IcyStream, AStalledStreamReportsItAndRecoversUnderTheSameHandle) {
  struct Case {
    const char* name;
    const char* pause;
    std::uint32_t timeoutMs;
  } cases[] = {
      {"the server goes on", "3", 10000},
      {"the engine reconnects", "60", 1500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IcyServer server({"--mode", "stall", "--after", "20000", "--pause", c.pause});
    auto audio = StartEngine({0, 1000, c.timeoutMs});
    AudioHandle stream = audio->StreamCreateURL(server.Url(), 0, kOpeningFlags, nullptr, nullptr);
    ASSERT_NE(stream, 0u) << audio->ErrorGetCode();
    ASSERT_TRUE(audio->ChannelPlay(stream, false));
    // The stall has to be seen first; otherwise the playback from before it would satisfy the next
    // wait.
    EXPECT_TRUE(WaitFor([&] { return audio->ChannelIsActive(stream) == BASS_ACTIVE_STALLED; }, 10s));
    EXPECT_TRUE(WaitFor([&] { return audio->ChannelIsActive(stream) == BASS_ACTIVE_PLAYING; }, 15s));
    EXPECT_EQ(audio->ChannelGetTagText(stream, BASS_TAG_META),
              "StreamTitle='Artist - Song';StreamUrl='';");
    audio->Free();
  }
}

TEST(IcyStream, AServerThatClosesEndsTheStreamWhichFreesItself) {
  struct Case {
    const char* mode;
  } cases[] = {{"close"}, {"badmeta"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    IcyServer server({"--mode", c.mode, "--after", "30000"});
    auto audio = StartEngine();
    // The server answers 404 for good once it closed: the stream gives up after its first
    // attempt here instead of 5 minutes of them.
    audio->SetConfig(MV_CONFIG_NET_RECONNECT, 2500);
    std::atomic<int> ends{0};
    AudioHandle stream = audio->StreamCreateURL(
        server.Url(), 0, kOpeningFlags,
        [&](const void* buffer, std::uint32_t, void*) { ends += buffer ? 0 : 1; }, nullptr);
    ASSERT_NE(stream, 0u) << audio->ErrorGetCode();
    ASSERT_TRUE(audio->ChannelPlay(stream, false));
    // Keeps the last title read while the stream was still active, since the tag can no longer be
    // asked for once the stream has freed itself.
    std::optional<std::string> title;
    ASSERT_TRUE(WaitFor([&] {
      if (audio->ChannelIsActive(stream) == BASS_ACTIVE_STOPPED) {
        return true;
      }
      title = audio->ChannelGetTagText(stream, BASS_TAG_META);
      return false;
    }, 15s));
    // A block whose length points past the end of the stream never becomes the title.
    EXPECT_EQ(title, "StreamTitle='Artist - Song';StreamUrl='';");
    // The decoder thread frees it right after its last frame was heard.
    EXPECT_TRUE(WaitFor(
        [&] { return audio->StreamGetFilePosition(stream, BASS_FILEPOS_END) == -1; }, 1s));
    // Tells that the -1 above meant an unknown handle and not some other failure. It must directly
    // follow that call, because a later one could change the error code.
    EXPECT_EQ(audio->ErrorGetCode(), BASS_ERROR_HANDLE);
    // The end is reported exactly once, and the failing StreamFree below confirms that the stream
    // is already gone.
    EXPECT_EQ(ends.load(), 1);
    EXPECT_FALSE(audio->StreamFree(stream));
    audio->Free();
  }
}

}  // namespace
}  // namespace mv::test
