#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <sstream>
#include <thread>

#include "e2e/engine/engine_peers.h"
#include "icecast_peer.h"
#include "unit/temp_folder.h"
#include "unit/tool_run.h"

namespace mv::testing {
namespace {

using Probe = ToolResult;

struct Mount {
  const char* name;
  const char* extension;
  // Byte rate for the durations; 0 where the container's overhead makes sizes say nothing.
  double bytesPerSecond;
  // An Ogg station's first title is in comments sent before the recording began: its first file
  // is named after the time, and keeps the mount's first title in its own comments.
  bool firstNamedByTime;
};

void PrintTo(const Mount& mount, std::ostream* out) { *out << mount.name; }

class ToolRecordMounts : public ::testing::TestWithParam<Mount> {};

TEST_P(ToolRecordMounts, ARecordingAcrossTwoTitlesGivesTwoFilesThatDecodeAndAddUp) {
  const Mount& mount = GetParam();
  IcecastPeer icecast(mount.name);
  if (!mount.firstNamedByTime) icecast.SetTitle("Artist - One");
  TempFolder out;
  constexpr int kSeconds = 8;
  auto recording = std::async(std::launch::async, [&] {
    return RunTool("record " + icecast.MountUrl() + " --seconds " + std::to_string(kSeconds) +
                   " -o " + out.path());
  });
  std::this_thread::sleep_for(std::chrono::seconds(kSeconds / 2));
  icecast.SetTitle("Artist - Two");
  ToolResult result = recording.get();
  ASSERT_EQ(result.exitCode, 0) << result.out;

  std::vector<std::string> files;
  for (std::istringstream lines(result.out); std::getline(lines, files.emplace_back());) {
  }
  files.pop_back();
  ASSERT_EQ(files.size(), 2u) << result.out;
  const char* titles[] = {"Artist - One", "Artist - Two"};
  double total = 0;
  std::uintmax_t bytes = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::string name = std::filesystem::path(files[i]).filename().string();
    if (i == 0 && mount.firstNamedByTime) {
      EXPECT_TRUE(name.starts_with("Melodivanta Test FM - 20")) << name;
      EXPECT_TRUE(name.ends_with(mount.extension)) << name;
    } else {
      EXPECT_EQ(name, std::string("Melodivanta Test FM - ") + titles[i] + mount.extension);
    }
    // Every frame decodes: ffmpeg reports no error on the whole file.
    Probe decode = RunShell("ffmpeg -nostdin -v error -i " + Quoted(files[i]) + " -f null -");
    EXPECT_EQ(decode.exitCode, 0);
    EXPECT_EQ(decode.out, "") << files[i];
    Probe probe = RunShell(
        "ffprobe -v error -show_entries format=duration:format_tags=title:"
        "stream_tags=title -of default=noprint_wrappers=1 " +
        Quoted(files[i]));
    ASSERT_EQ(probe.exitCode, 0) << probe.out;
    // The AAC stream (ADTS) has no place for a title.
    if (std::string(mount.extension) != ".aac" && !(i == 0 && mount.firstNamedByTime)) {
      EXPECT_NE(probe.out.find(std::string("TAG:title=") + titles[i]), std::string::npos)
          << probe.out;
    }
    double duration = std::stod(probe.out.substr(probe.out.find("duration=") + 9));
    EXPECT_GT(duration, 1.0) << files[i];
    total += duration;
    bytes += std::filesystem::file_size(files[i]);
  }
  // The burst on connecting comes on top of the real-time seconds.
  EXPECT_GE(total, kSeconds - 0.5);
  if (mount.bytesPerSecond > 0) {
    // Together the files hold the whole download, without a gap or an ICY block.
    EXPECT_NEAR(total, static_cast<double>(bytes) / mount.bytesPerSecond, 0.3);
  }
}

INSTANTIATE_TEST_SUITE_P(Containers, ToolRecordMounts,
                         ::testing::Values(Mount{"full", ".mp3", 16000, false},
                                           Mount{"aac", ".aac", 0, false},
                                           Mount{"ogg", ".ogg", 0, true}),
                         [](const auto& tested) { return std::string(tested.param.name); });

class ToolRecordHls : public ::testing::TestWithParam<HlsSegments> {};

// An HLS station is remuxed, not re-encoded, into one file of its segments' container that
// decodes without an error; its duration is the seconds recorded plus the few seconds of index
// the live start begins with, and the frames it holds add up to that duration (no gap, no
// repeated segment).
TEST_P(ToolRecordHls, AnHlsStationIsRemuxedIntoOneFileThatDecodes) {
  const HlsSegments& segments = GetParam();
  HlsPeer nginx(segments.fmp4);
  TempFolder out;
  constexpr int kSeconds = 4;
  ToolResult result = RunTool("record " + nginx.IndexUrl() + " --seconds " +
                              std::to_string(kSeconds) + " --name 'HLS FM' -o " + out.path());
  ASSERT_EQ(result.exitCode, 0) << result.out;
  std::vector<std::filesystem::path> files(std::filesystem::directory_iterator(out.path()), {});
  ASSERT_EQ(files.size(), 1u) << result.out;
  const std::string file = files[0].string();
  EXPECT_EQ(result.out, file + "\n");
  const std::string name = files[0].filename().string();
  EXPECT_TRUE(name.starts_with("HLS FM - 20") && name.ends_with(segments.extension)) << name;

  Probe decode = RunShell("ffmpeg -nostdin -v error -i " + Quoted(file) + " -f null -");
  EXPECT_EQ(decode.exitCode, 0);
  EXPECT_EQ(decode.out, "");
  Probe probe = RunShell(
      "ffprobe -v error -count_frames -select_streams a:0 -show_entries "
      "format=duration,format_name:stream=codec_name,sample_rate,nb_read_frames "
      "-of default=noprint_wrappers=1 " +
      Quoted(file));
  ASSERT_EQ(probe.exitCode, 0) << probe.out;
  EXPECT_NE(probe.out.find(std::string("format_name=") + segments.formatName), std::string::npos)
      << probe.out;
  EXPECT_NE(probe.out.find("codec_name=aac"), std::string::npos) << probe.out;
  auto number = [&](const std::string& key) {
    return std::stod(probe.out.substr(probe.out.find(key + "=") + key.size() + 1));
  };
  const double duration = number("duration");
  EXPECT_GE(duration, kSeconds - 0.5) << probe.out;
  // The live start reads the last three one-second segments first.
  EXPECT_LE(duration, kSeconds + 4.0) << probe.out;
  EXPECT_NEAR(number("nb_read_frames") * 1024 / number("sample_rate"), duration, 0.1) << probe.out;
}

INSTANTIATE_TEST_SUITE_P(Segments, ToolRecordHls, ::testing::ValuesIn(kHlsSegmentKinds),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST(ToolRecord, AnHlsAddressThatCannotBeOpenedIsRefusedWithAMessage) {
  HlsPeer nginx;
  TempFolder out;
  Probe probe = RunShell(std::string(std::getenv("MV_TOOL")) + " record " + nginx.MissingUrl() +
                         " --seconds 3 -o " + out.path());
  EXPECT_EQ(probe.exitCode, 1);
  EXPECT_NE(probe.out.find("cannot be recorded"), std::string::npos) << probe.out;
  EXPECT_TRUE(std::filesystem::is_empty(out.path()));
}

// A file size limit (ulimit -f) is met as a full disk, its signal ignored by the tool itself:
// the recording stops with the full disk's message and the part written stays, readable.
TEST(ToolRecord, AFileSizeLimitStopsARecordingAsAFullDiskAndKeepsWhatWasWritten) {
  HlsPeer nginx;
  IcecastPeer icecast;
  for (const std::string& url : {nginx.IndexUrl(), icecast.MountUrl()}) {
    SCOPED_TRACE(url);
    TempFolder out;
    // 40 blocks of 512 bytes.
    Probe probe = RunShell("sh -c \"ulimit -f 40; exec " + std::string(std::getenv("MV_TOOL")) +
                           " record " + url + " --seconds 4 -o " + out.path() + "\"");
    EXPECT_EQ(probe.exitCode, 1);
    EXPECT_NE(probe.out.find("the disk is full; what was written is kept"), std::string::npos)
        << probe.out;
    std::vector<std::filesystem::path> files(std::filesystem::directory_iterator(out.path()), {});
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(std::filesystem::file_size(files[0]), 40u * 512u);
    Probe read = RunShell("ffprobe -v quiet -show_entries format=duration -of csv=p=0 " +
                          Quoted(files[0].string()));
    ASSERT_EQ(read.exitCode, 0);
    EXPECT_GT(std::stod(read.out), 0.3) << read.out;
  }
}

// A Shoutcast-style "ICY 200 OK" answer carries its type in ICY header lines: it records as an
// HTTP answer does.
TEST(ToolRecord, AnIcy200StationRecordsIntoAFileThatDecodes) {
  test::IcyServer icy;
  TempFolder out;
  ToolResult result = RunTool("record " + icy.Url() + " --seconds 3 -o " + out.path());
  ASSERT_EQ(result.exitCode, 0) << result.out;
  std::vector<std::filesystem::path> files(std::filesystem::directory_iterator(out.path()), {});
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].filename().string(), "Test Radio - Artist - Song.mp3");
  Probe decode =
      RunShell("ffmpeg -nostdin -v error -i " + Quoted(files[0].string()) + " -f null -");
  EXPECT_EQ(decode.exitCode, 0);
  EXPECT_EQ(decode.out, "");
}

// Bytes that are not what the answer says (noise served as audio/mpeg holds a frame sync word
// every few kilobytes) give no file that its decoder refuses: the tool says why and fails.
TEST(ToolRecord, BytesThatAreNotOfTheAnsweredTypeWriteNoFile) {
  test::HostileServer noise("random");
  TempFolder out;
  Probe probe = RunShell(std::string(std::getenv("MV_TOOL")) + " record " + noise.Url() +
                         " --seconds 3 -o " + out.path());
  EXPECT_EQ(probe.exitCode, 1);
  EXPECT_NE(probe.out.find("not audio of the type"), std::string::npos) << probe.out;
  EXPECT_TRUE(std::filesystem::is_empty(out.path()));
}

TEST(ToolRecord, AStreamOfNoAudioTypeIsRefusedWithAMessage) {
  IcecastPeer icecast;
  TempFolder out;
  std::string status = icecast.MountUrl();
  status.replace(status.rfind('/'), std::string::npos, "/status-json.xsl");
  Probe probe = RunShell(std::string(std::getenv("MV_TOOL")) + " record " + status +
                         " --seconds 3 -o " + out.path());
  EXPECT_EQ(probe.exitCode, 1);
  EXPECT_NE(probe.out.find("cannot be recorded"), std::string::npos) << probe.out;
  EXPECT_TRUE(std::filesystem::is_empty(out.path()));
}

}  // namespace
}  // namespace mv::testing
