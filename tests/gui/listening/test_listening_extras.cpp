/*
 * Tests recording, sleep timer, song history and notices together in ListeningExtras, with faked
 * audio, clock and messages. The fixture opens a scripted stream whose wrapped download callback
 * is fed MPEG frames by hand, and it notes gain changes and stops through hooks. Time moves only
 * when a test advances the fake clock, while Qt's event loop must still run for polls and for
 * signals caused on other threads. Files and history are checked in a temporary folder.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "extras_edges.h"

namespace mv {
namespace {

namespace fs = std::filesystem;

constexpr AudioHandle kStream = 7;
// How long a poll of the sleep timer may take on a loaded machine.
constexpr int kPatience = 5000;
const std::string kAddress = "http://127.0.0.1:8000/radio.mp3";

// An MPEG-1 layer III frame of 128 kbit/s at 44.1 kHz: 417 bytes, no byte 0xFF after the header.
std::string Frames(int count, char fill) {
  std::string frame = "\xFF\xFB\x90\x00";
  // A frame's length is 144 * 128000 / 44100 = 417.96, cut to 417 bytes without padding. The fill
  // letter marks which song a frame belongs to.
  frame.resize(417, fill);
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += frame;
  return bytes;
}

std::string FileText(const fs::path& path) {
  // Binary mode keeps the recorded bytes as they are, so that searches for whole frames are exact.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class ListeningExtrasTest : public ::testing::Test, protected testing::ExtrasEdges {
 protected:
  ListeningExtrasTest() {
    FakeStreamScript script;
    script.handle = kStream;
    script.tags[BASS_TAG_HTTP] = {"HTTP/1.0 200 OK", "Content-Type: audio/mpeg"};
    m_audio.ScriptStream(kAddress, script);
    // The recordings folder does not exist yet at this point; the extras get only its path.
    Make(fs::path(m_folder.path()) / "Music" / "Melodivanta");
  }

  void Make(const fs::path& recordings) {
    // The old object is destroyed before the new one is built, so the two are not alive together
    // on the same history file and fakes.
    m_extras.reset();
    // The clock is passed as a function that reads m_now at each call, so a test can move the wall
    // time by changing that member.
    m_extras = std::make_unique<ListeningExtras>(
        ExtrasSetup(m_folder.path() + "/history.txt", recordings, [this] { return m_now; }),
        ListeningHooks{[this](float gain) { m_gains.push_back(gain); }, [this] { ++m_stops; }});
  }

  // The stream as the opening creates it, with the window's download callback wrapped.
  DownloadProc OpenStream() {
    // The inner callback stands for the player's own. It counts only real data, because a call
    // with length 0 marks the end of the download.
    DownloadProc proc = m_extras->WrapDownload([this](const void*, std::uint32_t length, void*) {
      if (length > 0) m_innerBytes += length;
    });
    EXPECT_EQ(m_audio.StreamCreateURL(kAddress, 0, 0, proc, nullptr), kStream);
    return proc;
  }

  static void Feed(const DownloadProc& proc, const std::string& bytes) {
    proc(bytes.data(), static_cast<std::uint32_t>(bytes.size()), nullptr);
  }

  std::int64_t m_now = 1798000000;
  std::vector<float> m_gains;
  int m_stops = 0;
  std::size_t m_innerBytes = 0;
  // It belongs to the derived class, so it is destroyed before the fakes in the ExtrasEdges base
  // that it uses.
  std::unique_ptr<ListeningExtras> m_extras;
};

TEST_F(ListeningExtrasTest, RecordsTheStreamsBytesOneFilePerTitle) {
  DownloadProc proc = OpenStream();
  QSignalSpy changed(m_extras.get(), &ListeningExtras::RecordingChanged);
  // The title is told before the recording starts, and the first file takes its name from it.
  m_extras->TitleShown("Radyo Ş", "Eski Şarkı", {});
  ASSERT_TRUE(m_extras->StartRecording(m_audio, kStream, "Radyo Ş", kAddress));
  EXPECT_TRUE(m_extras->IsRecording());
  Feed(proc, Frames(3, 'a'));
  // The stream's next title reaches the recorder through the player's title tap.
  m_extras->RecorderTitles()("Yeni Şarkı");
  Feed(proc, Frames(4, 'b'));
  m_extras->StopRecording();
  EXPECT_FALSE(m_extras->IsRecording());

  ASSERT_EQ(changed.size(), 2);
  EXPECT_TRUE(changed[0][0].toBool());
  // Three frames before the title change and four after it: 7 * 417 = 2919 bytes.
  EXPECT_FALSE(changed[1][0].toBool());
  // The player's own callback saw every byte too.
  EXPECT_EQ(m_innerBytes, 7U * 417U);
  const fs::path folder = fs::path(m_folder.path()) / "Music" / "Melodivanta";
  const fs::path first = folder / "Radyo Ş - Eski Şarkı.mp3";
  const fs::path second = folder / "Radyo Ş - Yeni Şarkı.mp3";
  ASSERT_TRUE(fs::exists(first));
  ASSERT_TRUE(fs::exists(second));
  // Each file ends in its own song's frames (after its title tag).
  const std::string a = FileText(first);
  const std::string b = FileText(second);
  EXPECT_NE(a.find(Frames(3, 'a')), std::string::npos);
  // Both searches give npos when the file has no 'b' at all, and the same index when the only one
  // is its last byte. A 'b' any earlier makes them differ, which would mean that the second song
  // had leaked into the first file.
  EXPECT_EQ(a.find('b'), a.find("b", a.size() - 1));
  // Four frames were fed but three in a row are enough, so one frame may be lost where the files
  // are split.
  EXPECT_NE(b.find(Frames(3, 'b')), std::string::npos);
  EXPECT_TRUE(m_messages.shown.empty());
}

TEST_F(ListeningExtrasTest, RecordingsThatCannotBeginSaySo) {
  struct Case {
    const char* name;
    std::vector<std::string> http;
    bool folderIsFile;
    const char* message;
  } cases[] = {
      {"unknown type", {"HTTP/1.0 200 OK", "Content-Type: text/html"}, false, "068"},
      {"folder is a file", {"HTTP/1.0 200 OK", "Content-Type: audio/mpeg"}, true, "067"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture, so the message of the previous case has to go before the count
    // of one is checked.
    m_messages.shown.clear();
    fs::path recordings = fs::path(m_folder.path()) / "Music" / "Melodivanta";
    if (c.folderIsFile) {
      recordings = fs::path(m_folder.path()) / "taken";
      // A plain file occupies the path, so no folder can be created there.
      std::ofstream(recordings) << "x";
    }
    Make(recordings);
    OpenStream();
    // The tags are replaced after the opening, because the fixture's script gives this stream an
    // audio/mpeg answer.
    m_audio.SetTags(kStream, BASS_TAG_HTTP, c.http);
    QSignalSpy changed(m_extras.get(), &ListeningExtras::RecordingChanged);
    EXPECT_FALSE(m_extras->StartRecording(m_audio, kStream, "Radyo", kAddress));
    EXPECT_FALSE(m_extras->IsRecording());
    // A recording that did not begin must not signal at all, not even a quick on and off.
    EXPECT_EQ(changed.size(), 0);
    ASSERT_EQ(m_messages.shown.size(), 1U);
    EXPECT_EQ(m_messages.shown[0].text, m_texts.Text(c.message));
  }
}

TEST_F(ListeningExtrasTest, TheEndOfTheDownloadEndsTheRecordingAndItsDot) {
  DownloadProc proc = OpenStream();
  QSignalSpy changed(m_extras.get(), &ListeningExtras::RecordingChanged);
  ASSERT_TRUE(m_extras->StartRecording(m_audio, kStream, "Radyo", kAddress));
  Feed(proc, Frames(2, 'a'));
  // The network thread ends the download.
  std::thread([&] { proc(nullptr, 0, nullptr); }).join();
  EXPECT_FALSE(m_extras->IsRecording());
  // The state is already off by now, but the signal caused on the other thread needs the event
  // loop to arrive. The two signals are the start and the end.
  ASSERT_TRUE(QTest::qWaitFor([&] { return changed.size() == 2; }, kPatience));
  EXPECT_FALSE(changed[1][0].toBool());
  EXPECT_TRUE(m_messages.shown.empty());
}

// A station FFmpeg opened straight from its address (no answer of the player's: HLS) is recorded
// by the HLS recording, which reads the address itself; its titles and its own end reach the
// window as those of every recording do.
TEST_F(ListeningExtrasTest, AStationWithoutAnAnswerIsRecordedFromItsIndex) {
  const std::string index = "http://127.0.0.1:8000/hls/live.m3u8";
  OpenStream();
  // Without HTTP tags there is no content type to record by, and the extras turn to the HLS
  // recording made by the factory.
  m_audio.RemoveTags(kStream, BASS_TAG_HTTP);
  m_extras->TitleShown("Radyo", "Bir", {});
  QSignalSpy changed(m_extras.get(), &ListeningExtras::RecordingChanged);
  ASSERT_TRUE(m_extras->StartRecording(m_audio, kStream, "Radyo", index));
  ASSERT_NE(m_hls, nullptr);
  ASSERT_EQ(m_hls->starts.size(), 1U);
  EXPECT_EQ(m_hls->starts[0].url, index);
  EXPECT_EQ(m_hls->starts[0].request.station, "Radyo");
  EXPECT_EQ(m_hls->starts[0].request.title, "Bir");
  EXPECT_EQ(m_hls->starts[0].request.folder, fs::path(m_folder.path()) / "Music" / "Melodivanta");
  EXPECT_TRUE(m_extras->IsRecording());
  // The title comes from another thread, as it may while playing, and must reach the recording
  // without the event loop running.
  std::thread([&] { m_extras->RecorderTitles()("İki"); }).join();
  EXPECT_EQ(m_hls->Titles(), std::vector<std::string>{"İki"});

  // The station ends: the dot goes out, nothing is told.
  std::thread([&] { m_hls->EndBySelf(std::nullopt); }).join();
  ASSERT_TRUE(QTest::qWaitFor([&] { return changed.size() == 2; }, kPatience));
  EXPECT_TRUE(m_messages.shown.empty());

  // A full disk: the recorders' own message.
  ASSERT_TRUE(m_extras->StartRecording(m_audio, kStream, "Radyo", index));
  std::thread([&] {
    m_hls->EndBySelf(RecordError{RecordErrorKind::DiskFull, "/music/x.ts", ENOSPC});
  }).join();
  // Four signals by now: a start and an end for each of the two recordings.
  ASSERT_TRUE(QTest::qWaitFor([&] { return changed.size() == 4; }, kPatience));
  ASSERT_EQ(m_messages.shown.size(), 1U);
  EXPECT_EQ(m_messages.shown[0].text, m_texts.Text("066"));

  // Refused at once: the message, no dot.
  m_hls->refusal = RecordError{RecordErrorKind::NoFolder, "/music", EACCES};
  EXPECT_FALSE(m_extras->StartRecording(m_audio, kStream, "Radyo", index));
  EXPECT_EQ(m_messages.shown.back().text, m_texts.Text("067"));
  // Still four, because the refused start adds neither a start nor an end.
  EXPECT_EQ(changed.size(), 4);
}

TEST_F(ListeningExtrasTest, TheSleepTimerFadesThenStops) {
  m_extras->ChooseSleep(SleepChoice::Minutes15);
  EXPECT_EQ(m_extras->SleepText(), "Uykuya kalan: 15:00");
  // 15 minutes are 900000 ms, and the fade takes up the last kFadeMs of them.
  const std::uint32_t fadeStart = 15 * 60 * 1000 - SleepTimer::kFadeMs;
  // The clock jumps to the middle of the fade, where the gain should be near one half. The limits
  // of 0.2 and 0.8 leave room for the shape of the curve.
  m_clock.Advance(fadeStart + SleepTimer::kFadeMs / 2);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !m_gains.empty(); }, kPatience));
  EXPECT_GT(m_gains.back(), 0.2F);
  EXPECT_LT(m_gains.back(), 0.8F);
  EXPECT_EQ(m_stops, 0);

  // A further full fade length from the middle lands half a fade past the end, so the next poll
  // has to stop the player.
  m_clock.Advance(SleepTimer::kFadeMs);
  ASSERT_TRUE(QTest::qWaitFor([&] { return m_stops > 0; }, kPatience));
  // The user's volume is back for the next station, and the timer is off.
  EXPECT_EQ(m_gains.back(), 1.0F);
  EXPECT_EQ(m_extras->Sleep(), SleepChoice::Off);
  // Two more poll intervals pass to show that an expired timer does not stop the player again.
  QTest::qWait(2 * ListeningExtras::kSleepPollMs);
  EXPECT_EQ(m_stops, 1);
}

TEST_F(ListeningExtrasTest, TurningTheTimerOffMidFadeRestoresTheVolume) {
  m_extras->ChooseSleep(SleepChoice::Minutes15);
  // This is one second before the end, at 899000 ms, where the sound is almost gone.
  m_clock.Advance(15 * 60 * 1000 - 1000);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !m_gains.empty(); }, kPatience));
  EXPECT_LT(m_gains.back(), 0.1F);
  m_extras->ChooseSleep(SleepChoice::Off);
  // The gain is checked without waiting: switching off restores the volume within the call and not
  // at the next poll.
  EXPECT_EQ(m_gains.back(), 1.0F);
  // The clock goes to 904000 ms, past the original end at 900000, so a timer still running would
  // stop the player now.
  m_clock.Advance(5000);
  QTest::qWait(2 * ListeningExtras::kSleepPollMs);
  EXPECT_EQ(m_stops, 0);
}

TEST_F(ListeningExtrasTest, EndOfSongStopsAfterTheNextTitle) {
  m_extras->TitleShown("Radyo", "Bu Şarkı", {});
  m_extras->ChooseSleep(SleepChoice::EndOfSong);
  // The window tells the same title again: the song has not ended.
  m_extras->TitleShown("Radyo", "Bu Şarkı", {});
  // Twice the fade length passes, enough for a fade wrongly started by the repeated title to
  // finish and stop the player.
  m_clock.Advance(SleepTimer::kSongEndFadeMs * 2);
  QTest::qWait(2 * ListeningExtras::kSleepPollMs);
  EXPECT_EQ(m_stops, 0);
  m_extras->TitleShown("Radyo", "Sonraki", {});
  // The fade begins with the new title; the extra 100 ms put the clock just beyond its end.
  m_clock.Advance(SleepTimer::kSongEndFadeMs + 100);
  ASSERT_TRUE(QTest::qWaitFor([&] { return m_stops > 0; }, kPatience));
  QTest::qWait(2 * ListeningExtras::kSleepPollMs);
  EXPECT_EQ(m_stops, 1);
}

TEST_F(ListeningExtrasTest, TitlesGoToTheHistoryAndToTheDesktopWhenUnseen) {
  QSignalSpy changed(m_extras.get(), &ListeningExtras::HistoryChanged);
  const SongNoticeContext seen{
      .optionOn = true, .windowShown = true, .windowActive = true, .hasTitle = true};
  const SongNoticeContext hidden{
      .optionOn = true, .windowShown = false, .windowActive = false, .hasTitle = true};
  m_extras->TitleShown("Radyo", "Bir", seen);
  // The later time shows up in the saved entries: the new title gets 1798000060, while the
  // repeated one keeps its first time of 1798000000.
  m_now += 60;
  m_extras->TitleShown("Radyo", "Bir", hidden);  // told again: nothing new
  m_extras->TitleShown("Radyo", "İki", hidden);
  m_extras->TitleShown("Radyo", "", hidden);

  // Of the four calls only one leads to a notice. The first was seen in the active window, the
  // second repeats a title and the last has none.
  EXPECT_EQ(m_notifier.Songs(),
            (std::vector<std::pair<std::string, std::string>>{{"Radyo", "İki"}}));
  // Two changes for two stored titles; the repeated and the empty title do not count.
  EXPECT_EQ(changed.size(), 2);
  SongHistory saved(m_folder.path() + "/history.txt");
  saved.Load();
  EXPECT_EQ(saved.Entries(), (std::vector<HistoryEntry>{{1798000060, "Radyo", "İki"},
                                                        {1798000000, "Radyo", "Bir"}}));
}

TEST_F(ListeningExtrasTest, AHistoryThatCannotBeSavedIsToldOnce) {
  std::ofstream(m_folder.path() + "/taken") << "x";
  // Built directly because Make fixes the history path, and here the path has to run through a
  // file, where no folder can exist.
  m_extras =
      std::make_unique<ListeningExtras>(ExtrasSetup(m_folder.path() + "/taken/history.txt",
                                                    m_folder.path(), [this] { return m_now; }),
                                        ListeningHooks{[](float) {}, [] {}});
  m_extras->TitleShown("Radyo", "Bir", {});
  m_extras->TitleShown("Radyo", "İki", {});
  EXPECT_EQ(m_messages.shown.size(), 1U);
  // Failed saving does not lose the titles: both stay in memory although only the first failure
  // was told.
  EXPECT_EQ(m_extras->History().Entries().size(), 2U);
}

}  // namespace
}  // namespace mv
