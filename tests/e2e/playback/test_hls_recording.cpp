// The HLS recorder against nginx on 127.0.0.1: titles cut the recording into files of the
// segments' own container, each with its title, each decoding on its own.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include "../engine/engine_peers.h"
#include "icecast_peer.h"
#include "playback/engine/hls_recorder.h"
#include "unit/temp_folder.h"
#include "unit/tool_run.h"

namespace mv::testing {
namespace {

class HlsRecorderFiles : public ::testing::TestWithParam<HlsSegments> {};

TEST_P(HlsRecorderFiles, EachTitleGetsAFileOfItsOwnThatDecodes) {
  const HlsSegments& segments = GetParam();
  HlsPeer nginx(segments.fmp4);
  TempFolder out;
  std::mutex mutex;
  int selfEnds = 0;
  engine::HlsRecorder recorder([&](const std::optional<RecordError>&) {
    std::lock_guard lock(mutex);
    ++selfEnds;
  });
  ASSERT_FALSE(recorder.Start(nginx.IndexUrl(), {out.path(), "HLS FM", "", "Bir"}));
  auto files = [&] { return recorder.Files().size(); };
  ASSERT_TRUE(WaitUntil([&] { return files() == 1; }, std::chrono::seconds(10), [] {}));
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  recorder.OnTitle("Bir");  // the same title again changes nothing
  recorder.OnTitle("İki");
  ASSERT_TRUE(WaitUntil([&] { return files() == 2; }, std::chrono::seconds(10), [] {}));
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_TRUE(recorder.IsRecording());
  recorder.Stop();
  EXPECT_FALSE(recorder.IsRecording());
  EXPECT_FALSE(recorder.LastError());
  EXPECT_EQ(selfEnds, 0) << "a stop asked for is no end of the recording's own";

  const std::vector<std::filesystem::path> written = recorder.Files();
  ASSERT_EQ(written.size(), 2U);
  const char* titles[] = {"Bir", "İki"};
  for (std::size_t i = 0; i < written.size(); ++i) {
    const std::string file = written[i].string();
    EXPECT_EQ(written[i].filename().string(),
              std::string("HLS FM - ") + titles[i] + segments.extension);
    ToolResult decode = RunShell("ffmpeg -nostdin -v error -i " + Quoted(file) + " -f null -");
    EXPECT_EQ(decode.exitCode, 0);
    EXPECT_EQ(decode.out, "") << file;
    ToolResult probe = RunShell(
        "ffprobe -v error -show_entries format=duration:format_tags:"
        "program_tags -of default=noprint_wrappers=1 " +
        Quoted(file));
    ASSERT_EQ(probe.exitCode, 0) << probe.out;
    EXPECT_NE(probe.out.find(std::string(segments.titleTag) + "=" + titles[i]), std::string::npos)
        << probe.out;
    EXPECT_GT(std::stod(probe.out.substr(probe.out.find("duration=") + 9)), 1.0) << probe.out;
  }
}

INSTANTIATE_TEST_SUITE_P(Segments, HlsRecorderFiles, ::testing::ValuesIn(kHlsSegmentKinds),
                         [](const auto& tested) { return std::string(tested.param.name); });

// The window sends a stream to the HLS recording when the player has no answer of its own for it:
// the engine, which hands an HLS index to FFmpeg, keeps neither HTTP nor ICY lines for it.
TEST(HlsPlayback, AnHlsStationHasNoAnswerLinesOfThePlayers) {
  HlsPeer nginx;
  auto audio = mv::test::StartEngine();
  AudioHandle stream =
      audio->StreamCreateURL(nginx.IndexUrl(), 0, mv::test::kOpeningFlags, nullptr, nullptr);
  ASSERT_NE(stream, 0U) << audio->ErrorGetCode();
  ASSERT_TRUE(audio->ChannelPlay(stream, false));
  // On a busy machine the first segment may still be decoding when the play begins.
  EXPECT_TRUE(mv::test::WaitFor(
      [&] { return audio->ChannelIsActive(stream) == BASS_ACTIVE_PLAYING; },
      std::chrono::seconds(5)));
  EXPECT_FALSE(audio->ChannelGetTags(stream, BASS_TAG_HTTP));
  EXPECT_FALSE(audio->ChannelGetTags(stream, BASS_TAG_ICY));
  audio->StreamFree(stream);
}

}  // namespace
}  // namespace mv::testing
