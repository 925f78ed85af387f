#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "fakes/fake_audio_library.h"
#include "fakes/fake_hls_recording.h"
#include "fakes/fake_tick_clock.h"
#include "fakes/queued_calls.h"
#include "playback/radio_player.h"
#include "unit/temp_folder.h"

namespace mv::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr AudioHandle kStream = 7;
const std::string kAddress = "http://127.0.0.1:8000/radio.mp3";

// An MPEG-1 layer III frame of 128 kbit/s at 44.1 kHz: 417 bytes, no byte 0xFF after the header.
std::string Frames(int count, char fill) {
  std::string frame = "\xFF\xFB\x90\x00";
  frame.resize(417, fill);
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += frame;
  return bytes;
}

std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The player on a scripted library, with this thread as its own.
class RadioPlayerTest : public ::testing::Test {
 protected:
  RadioPlayerTest()
      : m_recordings(fs::path(m_folder.path()) / "Music" / "Melodivanta"),
        m_player({m_audio, m_texts, m_clock, "radyo.example", m_calls.Poster(), m_recordings,
                  [this](RecordingEndHandler onEnd) -> std::unique_ptr<HlsRecording> {
                    auto fake = std::make_unique<FakeHlsRecording>(std::move(onEnd));
                    m_hls = fake.get();
                    return fake;
                  },
                  80}),
        m_receiver(m_player, [this](PlayerChanges changes, const PlayerSnapshot& now) {
          if ((changes & kNotice) && !now.notice.empty()) m_notices.push_back(now.notice);
          if ((changes & kSongAnnounced) && now.songIsTitle) m_announced.push_back(now.song);
        }) {
    m_player.SetBufferingPause(0ms);
  }

  // Plays a station whose answer carries `tags`, until its opening ended.
  void PlayStation(std::map<std::uint32_t, std::vector<std::string>> tags = {
                       {BASS_TAG_HTTP, {"HTTP/1.0 200 OK", "Content-Type: audio/mpeg"}}}) {
    FakeStreamScript script;
    script.handle = kStream;
    script.tags = std::move(tags);
    m_audio.ScriptStream(kAddress, script);
    CurrentStation station;
    station.StationName = "Radyo Ş";
    station.StationUrl = kAddress;
    m_player.Play(station);
    Run([&] { return m_player.RunningWorkers() == 0 && Now().state == PlayerState::kPlaying; });
  }

  // Runs the player's thread until `done` holds (at most a few seconds).
  void Run(const std::function<bool()>& done) {
    for (int i = 0; i < 1000 && !done(); ++i) {
      m_calls.Run(5ms);
      m_player.Tick();
    }
    EXPECT_TRUE(done());
  }
  // Runs what was posted, and one heartbeat.
  void Settle() {
    m_calls.Run(0ms);
    m_player.Tick();
  }

  void Title(const std::string& title) {
    m_audio.SetTags(kStream, BASS_TAG_META, {"StreamTitle='" + title + "';"});
    m_audio.FireSync(kStream, BASS_SYNC_META);
    m_calls.Run(0ms);
  }

  const PlayerSnapshot& Now() const { return m_player.Snapshot(); }

  TempFolder m_folder;
  fs::path m_recordings;
  FakeAudioLibrary m_audio;
  FakeTickClock m_clock{1000};
  LanguageTexts m_texts;
  QueuedCalls m_calls;
  FakeHlsRecording* m_hls = nullptr;
  RadioPlayer m_player;
  std::vector<std::string> m_notices;
  std::vector<std::string> m_announced;
  PlayerReceiver m_receiver;
};

TEST_F(RadioPlayerTest, RecordsTheStreamsBytesOneFilePerTitle) {
  PlayStation();
  Title("Eski Şarkı");
  m_player.StartRecording();
  EXPECT_TRUE(Now().recording);
  m_audio.Download(kStream, Frames(3, 'a'));
  // The stream's next title reaches the recorder at its place in the bytes.
  Title("Yeni Şarkı");
  m_audio.Download(kStream, Frames(4, 'b'));
  m_player.StopRecording();
  EXPECT_FALSE(Now().recording);

  const fs::path first = m_recordings / "Radyo Ş - Eski Şarkı.mp3";
  const fs::path second = m_recordings / "Radyo Ş - Yeni Şarkı.mp3";
  ASSERT_TRUE(fs::exists(first));
  ASSERT_TRUE(fs::exists(second));
  // Each file ends in its own song's frames (after its title tag).
  const std::string a = FileText(first);
  const std::string b = FileText(second);
  EXPECT_NE(a.find(Frames(3, 'a')), std::string::npos);
  EXPECT_EQ(a.find('b'), a.find("b", a.size() - 1));
  EXPECT_NE(b.find(Frames(3, 'b')), std::string::npos);
  EXPECT_TRUE(m_notices.empty());
}

// The stream's type comes from the answer's header lines, whether the server answered as an
// HTTP server or with "ICY 200 OK" (whose lines the engine keeps as ICY tags).
TEST_F(RadioPlayerTest, TheRecordingsTypeComesFromTheHttpOrTheIcyAnswer) {
  struct Case {
    const char* name;
    std::map<std::uint32_t, std::vector<std::string>> tags;
    std::string notice;
  };
  const Case cases[] = {
      {"HTTP", {{BASS_TAG_HTTP, {"HTTP/1.0 200 OK", "Content-Type: audio/mpeg"}}}, ""},
      {"ICY", {{BASS_TAG_ICY, {"ICY 200 OK", "icy-name:Radyo", "content-type:audio/mpeg"}}}, ""},
      {"unknown type",
       {{BASS_TAG_HTTP, {"HTTP/1.0 200 OK", "Content-Type: text/html"}}},
       m_texts.Text("068")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_notices.clear();
    PlayStation(c.tags);
    m_player.StartRecording();
    EXPECT_EQ(Now().recording, c.notice.empty());
    EXPECT_EQ(m_notices,
              c.notice.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.notice});
    m_player.StopRecording();
  }
}

TEST_F(RadioPlayerTest, ARecordingFolderThatIsAFileIsTold) {
  std::ofstream(m_folder.path() + "/Music") << "x";
  PlayStation();
  m_player.StartRecording();
  EXPECT_FALSE(Now().recording);
  EXPECT_EQ(m_notices, std::vector<std::string>{m_texts.Text("067")});
}

TEST_F(RadioPlayerTest, TheEndOfTheDownloadEndsTheRecording) {
  PlayStation();
  m_player.StartRecording();
  m_audio.Download(kStream, Frames(2, 'a'));
  // The network thread ends the download; the player hears of it on its own thread.
  std::thread([&] { m_audio.EndDownload(kStream); }).join();
  Run([&] { return !Now().recording; });
  EXPECT_TRUE(m_notices.empty());
}

// A station FFmpeg opened straight from its address (no answer of the player's: HLS) is recorded
// by the HLS recording, which reads the address itself; its titles and its own end reach the
// player as those of every recording do.
TEST_F(RadioPlayerTest, AStationWithoutAnAnswerIsRecordedFromItsIndex) {
  PlayStation({});
  Title("Bir");
  m_player.StartRecording();
  ASSERT_NE(m_hls, nullptr);
  ASSERT_EQ(m_hls->starts.size(), 1U);
  EXPECT_EQ(m_hls->starts[0].url, kAddress);
  EXPECT_EQ(m_hls->starts[0].request.station, "Radyo Ş");
  EXPECT_EQ(m_hls->starts[0].request.title, "Bir");
  EXPECT_EQ(m_hls->starts[0].request.folder, m_recordings);
  EXPECT_TRUE(Now().recording);
  std::thread([&] { Title("İki"); }).join();
  EXPECT_EQ(m_hls->Titles().back(), "İki");

  // The station ends: the recording is over, nothing is told.
  std::thread([&] { m_hls->EndBySelf(std::nullopt); }).join();
  Run([&] { return !Now().recording; });
  EXPECT_TRUE(m_notices.empty());

  // A full disk: the recorders' own message.
  m_player.StartRecording();
  std::thread([&] {
    m_hls->EndBySelf(RecordError{RecordErrorKind::DiskFull, "/music/x.ts", ENOSPC});
  }).join();
  Run([&] { return !Now().recording; });
  EXPECT_EQ(m_notices, std::vector<std::string>{m_texts.Text("066")});

  // Refused at once: the message, no recording.
  m_hls->refusal = RecordError{RecordErrorKind::NoFolder, "/music", EACCES};
  m_player.StartRecording();
  EXPECT_EQ(m_notices.back(), m_texts.Text("067"));
  EXPECT_FALSE(Now().recording);
}

// An idle player asks for no heartbeat: nothing wakes while nothing plays or counts down; a
// station that just plays is looked at once a second, one opening or counting down four times.
TEST_F(RadioPlayerTest, TheHeartbeatRunsOnlyWhileSomethingPlaysOrCountsDown) {
  constexpr int kBusy = RadioPlayer::kTickMs, kSteady = RadioPlayer::kSteadyTickMs;
  std::vector<int> asked;
  m_player.SetHeartbeat([&asked](int periodMs) { asked.push_back(periodMs); });
  EXPECT_TRUE(asked.empty());
  PlayStation();
  EXPECT_EQ(asked, (std::vector<int>{kBusy, kSteady}));
  m_player.ChooseSleep(SleepChoice::Minutes15);
  m_player.ChooseSleep(SleepChoice::Off);
  m_player.Stop();
  Settle();
  EXPECT_EQ(asked, (std::vector<int>{kBusy, kSteady, kBusy, kSteady, 0}));
  // Stopped, the sleep timer still counts down its time.
  m_player.ChooseSleep(SleepChoice::Minutes15);
  EXPECT_EQ(asked.back(), kBusy);
  m_player.ChooseSleep(SleepChoice::Off);
  EXPECT_EQ(asked.back(), 0);
}

TEST_F(RadioPlayerTest, TheSleepTimerFadesThenStopsAndMuteHoldsThroughTheFade) {
  PlayStation();
  m_player.ChooseSleep(SleepChoice::Minutes15);
  EXPECT_EQ(Now().sleepText, "Uykuya kalan: 15:00");
  const std::uint32_t fadeStart = 15 * 60 * 1000 - SleepTimer::kFadeMs;
  m_clock.Advance(fadeStart + SleepTimer::kFadeMs / 2);
  Settle();
  const float faded = m_player.Gain().sleepFade;
  EXPECT_GT(faded, 0.2F);
  EXPECT_LT(faded, 0.8F);
  EXPECT_FLOAT_EQ(m_audio.GetVolume(), 0.8F * faded);

  // Muted during the fade, a fade step keeps it silent; unmuted, it is at the faded level.
  m_player.SetMuted(true);
  EXPECT_EQ(m_audio.GetVolume(), 0.0F);
  m_clock.Advance(1000);
  Settle();
  EXPECT_EQ(m_audio.GetVolume(), 0.0F);
  m_player.SetMuted(false);
  EXPECT_FLOAT_EQ(m_audio.GetVolume(), 0.8F * m_player.Gain().sleepFade);
  EXPECT_LT(m_audio.GetVolume(), 0.8F * faded);

  m_clock.Advance(SleepTimer::kFadeMs);
  Settle();
  EXPECT_EQ(Now().state, PlayerState::kStopped);
  EXPECT_FALSE(m_audio.IsAlive(kStream));
  // The user's volume is back for the next station, and the timer is off.
  EXPECT_FLOAT_EQ(m_audio.GetVolume(), 0.8F);
  EXPECT_EQ(Now().sleep, SleepChoice::Off);
  EXPECT_EQ(Now().sleepText, "");
}

TEST_F(RadioPlayerTest, TurningTheTimerOffMidFadeRestoresTheVolume) {
  PlayStation();
  m_player.ChooseSleep(SleepChoice::Minutes15);
  m_clock.Advance(15 * 60 * 1000 - 1000);
  Settle();
  EXPECT_LT(m_audio.GetVolume(), 0.1F);
  m_player.ChooseSleep(SleepChoice::Off);
  EXPECT_FLOAT_EQ(m_audio.GetVolume(), 0.8F);
  m_clock.Advance(5000);
  Settle();
  EXPECT_EQ(Now().state, PlayerState::kPlaying);
}

TEST_F(RadioPlayerTest, EndOfSongStopsAfterTheNextTitle) {
  PlayStation();
  Title("Bu Şarkı");
  m_player.ChooseSleep(SleepChoice::EndOfSong);
  // The stream tells the same title again: the song has not ended.
  Title("Bu Şarkı");
  m_clock.Advance(SleepTimer::kSongEndFadeMs * 2);
  Settle();
  EXPECT_EQ(Now().state, PlayerState::kPlaying);
  Title("Sonraki");
  m_clock.Advance(SleepTimer::kSongEndFadeMs + 100);
  Settle();
  EXPECT_EQ(Now().state, PlayerState::kStopped);
}

// Behind live (paused, then played on), a title waits until what is heard reaches its place in
// the stream's bytes.
TEST_F(RadioPlayerTest, TitlesFollowWhatIsHeardBehindLive) {
  PlayStation();
  Title("Canlı");
  ASSERT_EQ(Now().song, "Canlı");
  m_audio.Download(kStream, std::string(1000, 'x'));
  // 600 bytes of the stream are waiting to be heard.
  m_audio.SetBehindLive(kStream, 600);
  Settle();
  ASSERT_TRUE(Now().behindLive);
  Title("Sonraki");
  Settle();
  EXPECT_EQ(Now().song, "Canlı");
  EXPECT_EQ(Now().title, "Radyo Ş-Canlı");
  EXPECT_EQ(m_announced, std::vector<std::string>{"Canlı"});

  // 600 bytes later its audio plays.
  m_audio.Download(kStream, std::string(599, 'x'));
  Settle();
  EXPECT_EQ(Now().song, "Canlı");
  m_audio.Download(kStream, std::string(1, 'x'));
  Settle();
  EXPECT_EQ(Now().song, "Sonraki");
  EXPECT_EQ(Now().title, "Radyo Ş-Sonraki");
  EXPECT_EQ(m_announced, (std::vector<std::string>{"Canlı", "Sonraki"}));

  // Going live shows what waits at once.
  Title("Üçüncü");
  Settle();
  EXPECT_EQ(Now().song, "Sonraki");
  m_player.GoLive();
  EXPECT_EQ(Now().song, "Üçüncü");
}

}  // namespace
}  // namespace mv::testing
