/*
 * Checks how a radio stream becomes files on disk: the names and folder those files get, the
 * search for places where a stream may be cut, and the Recorder that uses them together. Small
 * builders make MP3, ADTS and Ogg bytes of known length, so a test can state a file's exact
 * content. The Recorder tests share one order of calls: Start with a request, then downloads and
 * titles as a station would send them, then Stop or a null download, and last a look at Files and
 * LastError.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <map>
#include <random>
#include <thread>

#include "base/file_io.h"
#include "fakes/fake_audio_library.h"
#include "playback/recorder.h"
#include "playback/recording_format.h"
#include "playback/recording_names.h"
#include "recording_window.h"
#include "unit/temp_folder.h"

namespace mv {
namespace {

using testing::TempFolder;
namespace fs = std::filesystem;

// An MPEG-1 layer III frame of 128 kbit/s at 44.1 kHz: 417 bytes, no byte 0xFF after the header.
std::string Mp3Frame(char fill) {
  std::string frame = "\xFF\xFB\x90\x00";
  // The size follows from the header: 144 * 128000 / 44100 is 417.96, rounded down because the
  // padding bit is clear. With another size the next frame would not begin where this one
  // announces its end.
  frame.resize(417, fill);
  return frame;
}

// The fill letter tells the frames of one song from those of the next, so a file's content shows
// on which side of a cut a frame landed.
std::string Frames(int count, char fill) {
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += Mp3Frame(fill);
  return bytes;
}

// An Ogg page with one packet; `first` marks the start of a logical stream.
std::string OggPage(bool first, std::string_view packet) {
  std::string page = "OggS";
  page += '\0';
  page += first ? '\x02' : '\0';
  // Position, serial number, page number and checksum stay zero, so streams built here are told
  // apart only by the flag on their first page.
  page += std::string(20, '\0');
  // One segment, whose length is the next byte. The packet must stay under 255 bytes, because Ogg
  // takes a length of 255 to mean that the packet goes on in another segment. The header is 4 + 1
  // + 1 + 20 + 1 + 1 = 28 bytes.
  page += '\x01';
  page += static_cast<char>(packet.size());
  page += packet;
  return page;
}

// The start of a frame the recording stops in.
const std::string kCutFrame = Mp3Frame('z').substr(0, 100);

void Feed(Recorder& recorder, std::string_view bytes) {
  recorder.OnDownload(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

// Drops the folder, because its temporary path differs between runs and cannot stand in an
// expected value.
std::vector<std::string> Names(const std::vector<fs::path>& files) {
  std::vector<std::string> names;
  for (const fs::path& file : files) names.push_back(file.filename().string());
  return names;
}

// Slashes, control characters and the other forbidden characters become one underscore each. Dots
// at the start or end of the name are dropped, so "../.." leaves "_..", and when nothing is left
// the fallback is used.
TEST(RecordingFileName, KeepsTheNameSafe) {
  struct Case {
    std::string station, title, expected;
  } cases[] = {
      {"Radyo", "Artist - Song", "Radyo - Artist - Song.mp3"},
      {"Radyo", "", "Radyo.mp3"},
      {"", "Song", "Song.mp3"},
      {"../..", "/etc/passwd", "_.. - _etc_passwd.mp3"},
      {"..", "", "fallback.mp3"},
      {".hidden", "a\nb\tc", "hidden - a_b_c.mp3"},
      {"A:B", "x*y?\"<>|\\", "A_B - x_y______.mp3"},
      {"Radyo", "Song...", "Radyo - Song.mp3"},
      {" Radyo ", "  ", "Radyo.mp3"},
      {"Radyo", std::string("a\0b", 3), "Radyo - a_b.mp3"},
      {"K\xFDrm\xFDz\xFD", "\xDE\x61rk\xFD", "Kırmızı - Şarkı.mp3"},
  };
  // The last row is in code page 1254 and must come out as UTF-8. Its letter a is written \x61
  // because a plain a after \xDE would be read as one more hex digit.
  for (const Case& c : cases) {
    EXPECT_EQ(RecordingFileName(c.station, c.title, ".mp3", "fallback"), c.expected)
        << c.station << " / " << c.title;
  }
}

TEST(RecordingFileName, AnOverLongNameIsCutAtACharacterAndKeepsItsExtension) {
  std::string title;
  for (int i = 0; i < 200; ++i) title += "ş";
  std::string name = RecordingFileName("Radyo", title, " (2).opus", "x");
  EXPECT_LE(name.size(), kMaxFileNameBytes);
  EXPECT_TRUE(name.ends_with("ş (2).opus")) << name;
  // Each letter takes two bytes, so a cut between letters can leave at most one byte unused. A
  // name shorter than that was cut too early.
  EXPECT_GT(name.size(), kMaxFileNameBytes - 2);
}

// An absolute path in the environment wins, then a quoted path in user-dirs.dirs that is absolute
// or begins with $HOME/, then Music in the home folder. Shell syntax such as $(...) or ${HOME} is
// not expanded: such a line counts as absent.
TEST(RecordingFolder, FollowsTheUsersMusicFolderSafely) {
  TempFolder home;
  struct Case {
    std::map<std::string, std::string> environment;
    std::string userDirs;  // written to ~/.config/user-dirs.dirs when not empty
    std::string expected;  // relative to home when it does not start with '/'; "" for none
  } cases[] = {
      {{{"XDG_MUSIC_DIR", "/srv/music"}}, "", "/srv/music/Melodivanta"},
      {{{"XDG_MUSIC_DIR", "relative"}}, "", "Music/Melodivanta"},
      {{}, "", "Music/Melodivanta"},
      {{}, "# comment\nXDG_MUSIC_DIR=\"$HOME/Müzik\"\n", "Müzik/Melodivanta"},
      {{}, "XDG_MUSIC_DIR=\"/data/şarkı\"\n", "/data/şarkı/Melodivanta"},
      {{}, "XDG_MUSIC_DIR=\"$(touch /tmp/x)/m\"\n", "Music/Melodivanta"},
      {{}, "XDG_MUSIC_DIR=\"${HOME}/m\"\n", "Music/Melodivanta"},
      {{}, "XDG_MUSIC_DIR=$HOME/unquoted\n", "Music/Melodivanta"},
  };
  for (const Case& c : cases) {
    // The cases share one home, so the file of the case before must go or it would answer for this
    // one.
    fs::remove_all(fs::path(home.path()) / ".config");
    if (!c.userDirs.empty()) home.Write(".config/user-dirs.dirs", c.userDirs);
    std::map<std::string, std::string> environment = c.environment;
    environment["HOME"] = home.path();
    auto folder = RecordingFolder([&](const std::string& name) -> std::optional<std::string> {
      auto it = environment.find(name);
      return it == environment.end() ? std::nullopt : std::optional(it->second);
    });
    ASSERT_TRUE(folder);
    fs::path expected = c.expected.starts_with('/') ? fs::path(c.expected)
                                                    : fs::path(home.path()) / c.expected;
    EXPECT_EQ(*folder, expected) << c.userDirs;
  }
  // With no HOME and no music folder in the environment there is nothing to build a path from, and
  // the result is empty.
  EXPECT_FALSE(RecordingFolder([](const std::string&) { return std::nullopt; }));
}

TEST(RecordingFormat, MediaTypesNameTheirContainers) {
  struct Case {
    std::string type;
    std::optional<RecordingContainer> container;
  } cases[] = {
      {"audio/mpeg", RecordingContainer::Mp3},   {"Audio/MPEG; charset=x", RecordingContainer::Mp3},
      {"audio/aacp", RecordingContainer::Aac},   {"audio/aac", RecordingContainer::Aac},
      {"application/ogg", RecordingContainer::Ogg}, {"audio/ogg", RecordingContainer::Ogg},
      {"audio/opus", RecordingContainer::Opus},  {"audio/x-mpegurl", std::nullopt},
      {"video/x-ms-asf", std::nullopt},          {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ContainerForMediaType(c.type), c.container) << c.type;
  std::vector<std::string> lines = {"HTTP/1.0 200 OK", "content-type:  audio/aacp ",
                                    "icy-name:Radyo Bir"};
  // The header name matches in any letter case, and the spaces around its value are trimmed.
  EXPECT_EQ(ContentTypeOf(lines), "audio/aacp");
  EXPECT_EQ(StationNameOf(lines), "Radyo Bir");
}

TEST(RecordingFormat, TheTitleTagIsAnId3FrameFfmpegReads) {
  // The title has 5 letters but 7 bytes in UTF-8. The frame therefore holds 1 + 7 = 8 bytes, the
  // first being the encoding mark 3 for UTF-8, and the tag holds 10 + 8 = 18. Both sizes are below
  // 128, where ID3's seven-bit size bytes equal plain ones.
  std::string tag = Id3TitleTag("Şarkı");
  std::string title = "Şarkı";
  std::string expected = std::string("ID3\x04\0\0\0\0\0", 9) +
                         static_cast<char>(11 + title.size()) + "TIT2" + std::string("\0\0\0", 3) +
                         static_cast<char>(1 + title.size()) + std::string("\0\0\x03", 3) + title;
  EXPECT_EQ(tag, expected);
}

// Bytes of any kind hold two frame sync bits every few kilobytes; only a run of frames, each
// beginning where the one before it announced its end, is taken for MP3 or ADTS.
TEST(RecordingFormat, AFrameCountsOnlyWhenTheFramesAfterItFollowOnAtItsLength) {
  // The fixed seed gives the same noise on each run, so a chance match cannot come and go.
  std::mt19937 seeded(7);
  std::string noise(64 * 1024, '\0');
  for (char& c : noise) c = static_cast<char>(seeded());
  std::string lone;
  // Each header announces 417 bytes, but the next one comes after only about 300, so none is
  // followed by a header at its own end.
  for (int i = 0; i < 40; ++i) lone += "\xFF\xFB\x90\x00" + std::string(300, 'q');
  // The next header at the right place, but of another sample rate (48 kHz).
  std::string otherRate = Mp3Frame('a').substr(0, 417) + "\xFF\xFB\x94\x00" + std::string(500, 'q');
  // The length field of this header is 0x02 * 8 + (0x1F >> 5) = 16, which is why the frame is
  // resized to 16 bytes.
  std::string adts = "\xFF\xF1\x50\x80\x02\x1F\xFC";
  adts.resize(16, '\x11');
  struct Case {
    const char* what;
    RecordingContainer container;
    std::string bytes;
    std::optional<std::size_t> cut;
  } cases[] = {
      {"noise as MP3", RecordingContainer::Mp3, noise, std::nullopt},
      {"noise as ADTS", RecordingContainer::Aac, noise, std::nullopt},
      {"lone headers", RecordingContainer::Mp3, lone, std::nullopt},
      {"another rate next", RecordingContainer::Mp3, otherRate, std::nullopt},
      {"frames after junk", RecordingContainer::Mp3, "\xFF\xFB junk" + Frames(3, 'a'), 7},
      {"a frame and the next one's header", RecordingContainer::Mp3,
       Frames(1, 'a') + Mp3Frame('b').substr(0, 4), 0},
      {"ADTS frames", RecordingContainer::Aac, "\xFF\xF1" + adts + adts + adts, 2},
  };
  // The result is the offset of the first proven frame: 7 after the seven junk bytes, 2 after a
  // stray sync pair. A header right after a single frame is proof enough when the data ends there.
  for (const Case& c : cases) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(c.bytes.data());
    EXPECT_EQ(NextCutPoint(c.container, data, c.bytes.size()), c.cut) << c.what;
  }
}

class RecorderTest : public ::testing::Test {
 protected:
  // Names a folder that does not exist yet, so Start has to create it. Start returns an error or
  // nothing, which is why success reads as ASSERT_FALSE in the tests.
  RecordingRequest Request(std::string title = "", std::string type = "audio/mpeg") {
    return {fs::path(m_folder.path()) / "Melodivanta", "Radyo", type, title};
  }
  std::string Read(const fs::path& file) { return ReadWholeFile(file.string()); }

  TempFolder m_folder;
};

TEST_F(RecorderTest, EachTitleGetsItsOwnFileCutAtAFrameHoldingExactlyTheStreamsBytes) {
  Recorder recorder;
  ASSERT_FALSE(recorder.Start(Request("A - One")));
  std::string junk = "\x12\x34\xFF\x00tail of a frame";
  std::string first = Frames(3, 'a');
  std::string second = Frames(4, 'b');
  // 500 bytes end 83 bytes into the second frame, since 500 - 417 = 83. The junk before the first
  // frame must not reach the file.
  Feed(recorder, junk + first.substr(0, 500));
  // The title changes in the second frame: that frame ends in the old file, the third begins
  // the new one.
  recorder.OnTitle("B - Two");
  // The same title told again must not ask for another cut, or a third file would appear.
  recorder.OnTitle("B - Two");
  // Both the old song's last bytes and a part of a new frame come in one call, so cuts cannot
  // depend on where downloads begin or end.
  Feed(recorder, first.substr(500) + second.substr(0, 100));
  Feed(recorder, second.substr(100) + kCutFrame);
  recorder.Stop();

  auto files = recorder.Files();
  ASSERT_EQ(Names(files), (std::vector<std::string>{"Radyo - A - One.mp3", "Radyo - B - Two.mp3"}));
  // The cut falls at 2 * 417 = 834, the first frame start after the title came at 500.
  EXPECT_TRUE(Read(files[0]) == Id3TitleTag("A - One") + first.substr(0, 2 * 417));
  EXPECT_TRUE(Read(files[1]) == Id3TitleTag("B - Two") + first.substr(2 * 417) + second);
  EXPECT_FALSE(recorder.IsRecording());
  EXPECT_FALSE(recorder.LastError());
}

// A playing station's next title reaches the recorder from the stream's metadata sync, while the
// player's thread is too busy to take the title itself: the cut still comes at the frame after
// the title's place in the stream, not where the player would have seen it.
TEST_F(RecorderTest, APlayingStationCutsAtTheTitlesPlaceWhileThePlayerIsBusy) {
  constexpr char kUrl[] = "http://radio.example/live";
  FakeAudioLibrary audio;
  FakeStreamScript script;
  script.handle = 7;
  script.tags[BASS_TAG_META] = {"StreamTitle='A - One';"};
  audio.ScriptStream(kUrl, script);
  mv::testing::RecordingSink sink;
  StationOpenings player(audio, {});
  // No pause between buffering steps, so the test does not wait in real time.
  player.SetBufferingPause(std::chrono::milliseconds(0));
  auto recorder = std::make_shared<Recorder>();
  DownloadProc download;
  // Keeps the wrapped callback, so that the test can call it as the audio library would from its
  // network thread.
  player.SetDownloadWrap([&](DownloadProc inner) {
    download = WithRecorder(std::move(inner), recorder);
    return download;
  });
  // Atomic because the tap runs on the sync thread below while the test's own thread reads the
  // count.
  std::atomic<int> tapped = 0;
  player.SetTitleTap([&](const std::string& title) {
    recorder->OnTitle(title);
    ++tapped;
  });
  player.Open(kUrl);
  mv::testing::RunWorkers(player, sink);
  // Opening the station has already told its first title once, before the recorder was started.
  ASSERT_EQ(tapped, 1);
  ASSERT_FALSE(recorder->Start(Request("A - One")));
  auto feed = [&](const std::string& bytes) {
    download(bytes.data(), static_cast<std::uint32_t>(bytes.size()), nullptr);
  };

  const std::string first = Frames(3, 'a');
  const std::string second = Frames(4, 'b');
  // Each thread is joined at once: the calls come from a thread other than the player's, yet their
  // order stays fixed.
  std::thread network([&] { feed(first); });
  network.join();
  // The next title arrives while the player's thread runs nothing; its sync goes on at once.
  audio.SetTags(7, BASS_TAG_META, {"StreamTitle='B - Two';"});
  std::thread sync([&] { audio.FireSync(7, BASS_SYNC_META); });
  sync.join();
  // The metadata sync is registered twice: the recorder hears the same title again.
  EXPECT_EQ(tapped, 3);
  network = std::thread([&] { feed(second + kCutFrame); });
  network.join();
  recorder->Stop();
  // The player's thread is free again: the title reaches it.
  player.WaitAndRunPending(sink, std::chrono::milliseconds(0));
  // Only now does the title show up in the player's own events, long after the recorder has cut at
  // it.
  EXPECT_EQ(sink.events.back(), "title B - Two");

  auto files = recorder->Files();
  ASSERT_EQ(Names(files), (std::vector<std::string>{"Radyo - A - One.mp3", "Radyo - B - Two.mp3"}));
  // All three frames were fed before the title came, so the first file holds all of them and the
  // second begins with the first 'b' frame.
  EXPECT_TRUE(Read(files[0]) == Id3TitleTag("A - One") + first);
  EXPECT_TRUE(Read(files[1]) == Id3TitleTag("B - Two") + second);
}

TEST_F(RecorderTest, TheDownloadCallbackFeedsItBesideTheStatusHandler) {
  auto recorder = std::make_shared<Recorder>();
  std::vector<std::uint32_t> statusCalls;
  DownloadProc proc = WithRecorder(
      [&](const void*, std::uint32_t length, void*) { statusCalls.push_back(length); }, recorder);
  ASSERT_FALSE(recorder->Start(Request("Song")));
  // The length is given because the text has zeros inside: 11 bytes for the status line, 15 for
  // the name, and 1 for the empty string that ends the list.
  std::string headers("ICY 200 OK\0icy-name:Radyo\0\0", 27);
  // Data with length 0 carries the server's headers, not audio. It must reach the status handler
  // and leave the file alone.
  proc(headers.data(), 0, nullptr);
  std::string audio = Frames(3, 'a');
  proc(audio.data(), static_cast<std::uint32_t>(audio.size()), nullptr);
  proc(nullptr, 0, nullptr);
  EXPECT_EQ(statusCalls,
            (std::vector<std::uint32_t>{0, static_cast<std::uint32_t>(audio.size()), 0}));
  EXPECT_FALSE(recorder->IsRecording()) << "the end of the download ends the recording";
  ASSERT_EQ(recorder->Files().size(), 1u);
  // Three frames went in and two are kept: no header follows the third, so it is left out like a
  // frame that was cut off.
  EXPECT_TRUE(Read(recorder->Files()[0]) == Id3TitleTag("Song") + Frames(2, 'a'));
  // Without a status handler only the recorder is called.
  WithRecorder({}, recorder)(audio.data(), 1, nullptr);
}

TEST_F(RecorderTest, BytesWaitForTheFirstTitleOrGoToAFileOfTheirOwn) {
  Recorder recorder;
  ASSERT_FALSE(recorder.Start(Request()));
  std::string audio = Frames(5, 'a');
  Feed(recorder, audio);
  // With neither a title nor enough bytes to end the wait, the audio is held back and no file
  // exists yet.
  EXPECT_TRUE(recorder.Files().empty());
  recorder.OnTitle("A - One");
  Feed(recorder, audio + kCutFrame);
  recorder.Stop();
  ASSERT_EQ(Names(recorder.Files()), std::vector<std::string>{"Radyo - A - One.mp3"});
  // The held bytes come first and nothing of them is lost: five frames from before the title and
  // five from after it.
  EXPECT_EQ(Read(recorder.Files()[0]), Id3TitleTag("A - One") + audio + audio);

  // A station that sends no title: the wait ends and the file is named after the start time.
  ASSERT_FALSE(recorder.Start(Request()));
  // The division rounds down, so two more frames bring the total more than one whole frame past
  // the limit.
  std::string many = Frames(static_cast<int>(Recorder::kTitleWaitBytes / 417) + 2, 'c');
  Feed(recorder, many);
  // One file, not two: a new Start begins a new list and forgets the files of the recording
  // before.
  ASSERT_EQ(recorder.Files().size(), 1u);
  Feed(recorder, audio + kCutFrame);
  recorder.Stop();
  EXPECT_TRUE(Names(recorder.Files())[0].starts_with("Radyo - 20")) << Names(recorder.Files())[0];
  // A file named after the time has no title, so it begins with audio and no ID3 tag.
  EXPECT_EQ(Read(recorder.Files()[0]), many + audio);
}

TEST_F(RecorderTest, NeverWritesOverAFileAndEndsWithTheDownload) {
  std::string kept = m_folder.Write("Melodivanta/Radyo - Song.mp3", "the user's file");
  Recorder recorder;
  ASSERT_FALSE(recorder.Start(Request("Song")));
  Feed(recorder, Frames(2, 'a') + kCutFrame);
  // A null pointer is the end of the download and closes the recording just as Stop does. Bytes
  // fed afterwards are ignored.
  recorder.OnDownload(nullptr, 0);
  EXPECT_FALSE(recorder.IsRecording());
  Feed(recorder, Frames(2, 'z'));
  EXPECT_EQ(ReadWholeFile(kept), "the user's file");
  ASSERT_EQ(Names(recorder.Files()), std::vector<std::string>{"Radyo - Song (2).mp3"});
  EXPECT_EQ(Read(recorder.Files()[0]), Id3TitleTag("Song") + Frames(2, 'a'));
}

TEST_F(RecorderTest, OggStartsAtAStreamsFirstPageAndOpusIsNamedSo) {
  std::string vorbis = OggPage(true, "\x01vorbis") + OggPage(false, "data1");
  std::string opus = OggPage(true, "OpusHead") + OggPage(false, "data2");
  Recorder recorder;
  ASSERT_FALSE(recorder.Start(Request("One", "application/ogg")));
  // Joined mid-stream: pages before the next stream's start cannot decode on their own.
  Feed(recorder, OggPage(false, "middle") + vorbis);
  recorder.OnTitle("Two");
  // The page "more" still belongs to the old stream, so the title waits for the first page of the
  // next one. The 28 bytes at the end are a page header without its packet and must be dropped.
  Feed(recorder, OggPage(false, "more") + opus + OggPage(false, "cut").substr(0, 28));
  recorder.Stop();
  auto files = recorder.Files();
  // Both files come from one application/ogg request: the second is named .opus because its first
  // packet is OpusHead.
  ASSERT_EQ(Names(files), (std::vector<std::string>{"Radyo - One.ogg", "Radyo - Two.opus"}));
  EXPECT_EQ(Read(files[0]), vorbis + OggPage(false, "more"));
  EXPECT_EQ(Read(files[1]), opus);
}

TEST_F(RecorderTest, AnOggStreamWhoseTitleComesAfterItsFirstPageMovesToItsOwnFile) {
  std::string one =
      OggPage(true, "\x01vorbis") + OggPage(false, "comments one") + OggPage(false, "a");
  std::string two = OggPage(true, "\x01vorbis") + OggPage(false, "comments two");
  std::string three = OggPage(true, "\x01vorbis") + OggPage(false, "comments three");
  std::string more = OggPage(false, "b");
  for (bool titleAtStart : {true, false}) {
    Recorder recorder;
    RecordingRequest request = Request(titleAtStart ? "One" : "", "application/ogg");
    // Separate folders, since a second "Radyo - Two.ogg" in the same folder would get a number
    // added to its name.
    request.folder /= titleAtStart ? "with title" : "without";
    ASSERT_FALSE(recorder.Start(request));
    Feed(recorder, one);
    // The whole start of the second stream arrives under the old title. These pages must end up in
    // the file named "Two", not stay behind in the first one.
    Feed(recorder, two);
    // The title is read from the comments, which come after the stream's first page.
    recorder.OnTitle("Two");
    Feed(recorder, more);
    Feed(recorder, three);
    recorder.OnTitle("Three");
    Feed(recorder, OggPage(false, "cut").substr(0, 28));
    recorder.Stop();
    auto files = recorder.Files();
    ASSERT_EQ(files.size(), 3u);
    // Without a title at the start, the first file's name is not fixed by the test; its content is
    // checked in both runs.
    if (titleAtStart) {
      EXPECT_EQ(files[0].filename(), "Radyo - One.ogg");
    }
    EXPECT_EQ(files[1].filename(), "Radyo - Two.ogg");
    EXPECT_EQ(files[2].filename(), "Radyo - Three.ogg");
    EXPECT_TRUE(Read(files[0]) == one);
    EXPECT_TRUE(Read(files[1]) == two + more);
    EXPECT_TRUE(Read(files[2]) == three);
  }
}

TEST_F(RecorderTest, TheLastFileEndsBeforeTheFrameTheRecordingStoppedIn) {
  Recorder recorder;
  ASSERT_FALSE(recorder.Start(Request("Song")));
  Feed(recorder, Frames(1, 'a') + kCutFrame);
  recorder.Stop();
  ASSERT_EQ(recorder.Files().size(), 1u);
  EXPECT_TRUE(Read(recorder.Files()[0]) == Id3TitleTag("Song") + Frames(1, 'a'));
  ASSERT_FALSE(recorder.Start(Request("Song", "audio/aac")));
  std::string adts = "\xFF\xF1\x50\x80\x02\x1F\xFC";
  adts.resize(16, '\x11');
  // Nine of sixteen bytes are enough for the header that proves the second frame's end, but not
  // for a frame to keep. ADTS files get no title tag.
  Feed(recorder, adts + adts + adts.substr(0, 9));
  recorder.Stop();
  EXPECT_TRUE(Read(recorder.Files()[0]) == adts + adts);
}

TEST_F(RecorderTest, ATypeItCannotKeepOrAFolderItCannotMakeIsRefused) {
  Recorder recorder;
  auto error = recorder.Start(Request("", "audio/x-scpls"));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->kind, RecordErrorKind::Unsupported);
  m_folder.Write("file", "x");
  // The parent of "sub" is a plain file, so the folder cannot be created.
  error = recorder.Start({fs::path(m_folder.path()) / "file" / "sub", "R", "audio/mpeg", ""});
  ASSERT_TRUE(error);
  EXPECT_EQ(error->kind, RecordErrorKind::NoFolder);
  EXPECT_FALSE(recorder.IsRecording());

  // An answer that calls itself MP3 but holds no run of MP3 frames (its sync words are chance)
  // ends with the same error, no file; so does one stopped before that was clear.
  std::mt19937 seeded(1);
  std::string noise(4096, '\0');
  std::vector<RecordError> reported;
  Recorder wrongType([&](const RecordError& e) { reported.push_back(e); });
  Recorder stoppedEarly;
  ASSERT_FALSE(wrongType.Start(Request("Song")));
  ASSERT_FALSE(stoppedEarly.Start(Request("Song")));
  // The loop also runs when sent equals the limit, so the bytes fed in total exceed
  // kStartSearchBytes and the search has to give up.
  for (std::size_t sent = 0; sent <= Recorder::kStartSearchBytes; sent += noise.size()) {
    for (char& c : noise) c = static_cast<char>(seeded());
    Feed(wrongType, noise);
    // This recorder gets one block only, too little to give up on, so its error is settled by
    // Stop.
    if (sent == 0) Feed(stoppedEarly, noise);
  }
  stoppedEarly.Stop();
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0].kind, RecordErrorKind::Unsupported);
  EXPECT_FALSE(wrongType.IsRecording());
  for (Recorder* refused : {&wrongType, &stoppedEarly}) {
    EXPECT_TRUE(refused->Files().empty());
    ASSERT_TRUE(refused->LastError());
    EXPECT_EQ(refused->LastError()->kind, RecordErrorKind::Unsupported);
  }
  // Start did create the folder, but a refused recording leaves no file in it, not even an empty
  // one.
  EXPECT_TRUE(fs::is_empty(fs::path(m_folder.path()) / "Melodivanta"));
}

TEST_F(RecorderTest, AFullDiskStopsTheRecordingOnceAndKeepsWhatWasWritten) {
  // The file size limit fails a write with EFBIG, as a full disk fails it with ENOSPC.
  constexpr rlim_t kLimit = 4096;
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // SIGXFSZ ends the process by default. Only when it is ignored does the write return EFBIG.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // Only the soft limit is lowered, because an ordinary process could not raise the hard one
  // again.
  small.rlim_cur = kLimit;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);

  std::vector<RecordError> reported;
  Recorder recorder([&](const RecordError& e) { reported.push_back(e); });
  ASSERT_FALSE(recorder.Start(Request("Song")));
  // The tag takes 25 bytes and nine frames 3753, so the limit of 4096 falls inside the tenth
  // frame. The frames after it must not report the error again.
  for (int i = 0; i < 20; ++i) Feed(recorder, Frames(1, 'a'));
  ::setrlimit(RLIMIT_FSIZE, &old);
  // The limit and the handler hold for the whole process and would disturb the tests that run
  // later.
  std::signal(SIGXFSZ, oldHandler);

  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0].kind, RecordErrorKind::DiskFull);
  EXPECT_FALSE(recorder.IsRecording());
  ASSERT_EQ(recorder.Files().size(), 1u);
  std::string written = Read(recorder.Files()[0]);
  EXPECT_EQ(written.size(), kLimit);
  // The part of the frame that still fitted stays in the file: a full disk does not trim it back
  // to a frame boundary.
  EXPECT_EQ(written, (Id3TitleTag("Song") + Frames(20, 'a')).substr(0, kLimit));
  ASSERT_TRUE(recorder.LastError());
  EXPECT_EQ(recorder.LastError()->kind, RecordErrorKind::DiskFull);
}

}  // namespace
}  // namespace mv
