/*
 * Runs the scrobbler and its HTTP submitter against a local ListenBrainz peer, checking which
 * listens arrive, in what order and after how many requests. The fake clock moves only when a test
 * advances it, so minutes of listening or waiting cost nothing, while the requests take real time.
 * A test therefore moves the clock, calls ClockChanged and waits for a status report or for the
 * peer's record before it compares. Unsent listens live in a queue file in the fixture's temporary
 * folder, which carries them from one Scrobbler to the next. The last test feeds the same path
 * from a RadioPlayer instead of direct calls.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/audio_setup.h"
#include "app/scrobbling.h"
#include "app/token_file.h"
#include "base/curl_transfer.h"
#include "base/file_io.h"
#include "e2e/playback/icecast_peer.h"
#include "e2e/python_peer.h"
#include "fakes/fake_wall_clock.h"
#include "fakes/queued_calls.h"
#include "fakes/scrobbler_status_log.h"
#include "integrations/listenbrainz_listen.h"
#include "integrations/listenbrainz_submitter.h"
#include "integrations/scrobbler.h"
#include "playback/engine/audio_engine.h"
#include "playback/radio_player.h"
#include "unit/temp_folder.h"

namespace mv {
namespace {

using nlohmann::json;
using State = ScrobblerStatus::State;
using testing::StatusLog;
using testing::Told;

// Everything the program logs is shown, so that a test sees whether the token is among it.
const bool kLogEverything = ::setenv("MELODIVANTA_LOG", "debug", 1) == 0;

// The peer is started with this value and Start uses it by default, so a test gets a refusal only
// by passing another one.
constexpr char kToken[] = "5c7e19f0-stand-in-token-0d4f";

// tests/peers/listenbrainz_server.py on a free port of 127.0.0.1, stopped by its process id.
class ListenBrainzStandIn {
 public:
  ListenBrainzStandIn() : m_peer("listenbrainz_server.py", {"--token", kToken}) {}

  std::string Server() const { return m_peer.address(); }

  // Parsing throws on a body that is not JSON, so the control paths called just for their effect
  // have to answer with JSON too.
  json Ask(const std::string& path) const {
    FetchedBody got = FetchToMemory(Server() + path, "test", FetchLimits{});
    return json::parse(got.body);
  }
  // The accepted submissions, once `done` holds for them (at most 10 s).
  json ReceivedOnce(const std::function<bool(const json&)>& done) const {
    // Running out of tries is not reported: the last answer comes back as it is, and the caller's
    // own comparison has to fail on it.
    json received;
    for (int i = 0; i < 1000; ++i) {
      received = Ask("/_received");
      if (done(received)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return received;
  }

 private:
  ::mv::testing::PythonPeer m_peer;
};

// The (type, artist, track) of every listen in accepted submissions, "playing now" too unless
// `heardOnly`.
std::vector<std::string> Listens(const json& received, bool heardOnly = false) {
  // Order is kept across submissions and inside each payload, so one import with two listens gives
  // two neighbouring entries, such as "import A - Bir" and "import B - İki".
  std::vector<std::string> listens;
  for (const json& submission : received) {
    if (heardOnly && submission["listen_type"] == "playing_now") continue;
    for (const json& item : submission["payload"]) {
      listens.push_back(submission["listen_type"].get<std::string>() + " " +
                        item["track_metadata"]["artist_name"].get<std::string>() + " - " +
                        item["track_metadata"]["track_name"].get<std::string>());
    }
  }
  return listens;
}

// Counts listens, not submissions, and playing-now entries count as well: a title played to its
// listen gives 2.
std::function<bool(const json&)> HasListens(std::size_t count) {
  return [count](const json& received) { return Listens(received).size() >= count; };
}

// Each test gets its own peer, folder, clock and status log. The scrobblers are locals of the test
// bodies, so they are destroyed before the fixture members they were given.
class ListenBrainzTest : public ::testing::Test {
 protected:
  // Every call uses the same queue file, so a second Start after the first scrobbler is gone acts
  // as a restart of the program. End the first one before starting the next.
  std::unique_ptr<Scrobbler> Start(const std::string& token = kToken) {
    auto submitter = MakeListenBrainzSubmitter(m_server.Server(), token);
    if (!submitter) throw std::runtime_error("no submitter");
    return std::make_unique<Scrobbler>(std::move(submitter), QueueFile(), m_clock,
                                       m_status.Handler());
  }
  std::string QueueFile() const { return m_folder.path() + "/listenbrainz-queue.json"; }
  // The title starts at the present fake time and is still playing on return. With 30 seconds, the
  // listen's start time is therefore Now() - 30 afterwards.
  void Play(Scrobbler& scrobbler, const std::string& title, std::int64_t seconds) {
    scrobbler.TitleStarted("Kral FM", title, m_clock.Now());
    m_clock.Advance(seconds);
    scrobbler.ClockChanged();
  }

  ListenBrainzStandIn m_server;
  ::mv::testing::TempFolder m_folder;
  FakeWallClock m_clock;
  StatusLog m_status;
};

TEST_F(ListenBrainzTest, TheServerTakesPlayingNowAndTheListenAndTheTokenStaysOutOfTheLog) {
  ASSERT_TRUE(kLogEverything);
  ::testing::internal::CaptureStderr();
  {
    auto wrong = Start("not-the-token");
    Play(*wrong, "Sezen Aksu - Gülümse", 30);
    ASSERT_TRUE(m_status.WaitFor(Told(State::kTokenRefused, 1)));
    // Ten more minutes must not bring another attempt: the single request expected below covers
    // the playing-now, the listen and this wait.
    m_clock.Advance(600);
    wrong->ClockChanged();
  }
  const json refused = m_server.Ask("/_requests");
  ASSERT_EQ(refused.size(), 1U);
  EXPECT_EQ(refused[0]["status"], 401);
  // Refused listens stay for a token that works.
  ASSERT_EQ(ParseQueueFile(ReadWholeFile(QueueFile()))->size(), 1U);

  auto scrobbler = Start();
  Play(*scrobbler, "Tarkan - Şımarık", 30);
  // Three entries are due: the listen left in the queue, plus the new title's playing-now and its
  // listen.
  const json received = m_server.ReceivedOnce(HasListens(3));
  // The listen left by the refused token goes first, alone or with the new one.
  std::vector<std::string> heard;
  // The type is cut off at the first space because it depends on batching: the two listens may
  // arrive in one submission or in two.
  for (const std::string& listen : Listens(received, true)) {
    heard.push_back(listen.substr(listen.find(' ') + 1));
  }
  EXPECT_EQ(heard, (std::vector<std::string>{"Sezen Aksu - Gülümse", "Tarkan - Şımarık"}));
  EXPECT_EQ(Listens(received).size(), 3U);
  const json& last = received.back()["payload"].back();
  EXPECT_EQ(last["listened_at"], m_clock.Now() - 30);
  EXPECT_EQ(last["track_metadata"]["release_name"], "Kral FM");
  // The scrobbler ends before the capture does, so whatever it logs while shutting down is
  // searched as well.
  scrobbler.reset();
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("refused the token"), std::string::npos) << log;
  // Searching for a piece of the token also catches a log line that shows only part of it.
  EXPECT_EQ(log.find("stand-in-token"), std::string::npos) << log;
  EXPECT_EQ(log.find("not-the-token"), std::string::npos) << log;
  for (const json& request : m_server.Ask("/_requests")) {
    EXPECT_NE(request["status"], 400) << "the stand-in checks bodies as the server does";
  }
}

TEST_F(ListenBrainzTest, TheRateLimitHeadersAreObeyedBeforeTheServerMustRefuse) {
  // Two requests per window of 100 s. The scrobbler learns this between fake seconds 0 and 30, so
  // B's listen at 61 is still inside the window, and the later advance to 161 is past it.
  m_server.Ask("/_limit?n=2&in=100");
  auto scrobbler = Start();
  Play(*scrobbler, "A - Bir", 30);  // playing now and the listen: the window's two requests
  ASSERT_TRUE(m_status.WaitFor(Told(State::kWaiting, 0)));
  Play(*scrobbler, "B - İki", 31);  // its playing-now and its listen wait for the window's end
  ASSERT_TRUE(m_status.WaitFor(Told(State::kWaiting, 1)));
  EXPECT_EQ(m_server.Ask("/_requests").size(), 2U);
  // The peer is a separate process that cannot see the fake clock, so its side is reset by request
  // and the scrobbler's side by advancing the time.
  m_server.Ask("/_reset");
  m_clock.Advance(100);
  scrobbler->ClockChanged();
  const json received = m_server.ReceivedOnce(HasListens(4));
  EXPECT_EQ(Listens(received), (std::vector<std::string>{"playing_now A - Bir", "single A - Bir",
                                                         "playing_now B - İki", "single B - İki"}));
  for (const json& request : m_server.Ask("/_requests")) EXPECT_EQ(request["status"], 200);
}

TEST_F(ListenBrainzTest, ATooManyRequestsAnswerIsWaitedOutAndNothingGoesTwice) {
  auto scrobbler = Start();
  scrobbler->TitleStarted("Kral FM", "A - Bir", m_clock.Now());
  // The playing-now has to be accepted before the refusal is set up; otherwise it could take the
  // 429 meant for the listen.
  m_server.ReceivedOnce(HasListens(1));
  m_server.Ask("/_too_many?in=5");
  m_clock.Advance(30);
  scrobbler->ClockChanged();
  const auto at = m_status.WaitFor(Told(State::kWaiting, 1));
  ASSERT_TRUE(at);
  m_clock.Advance(5);
  scrobbler->ClockChanged();
  // The search starts from the waiting report, because an idle report with an empty queue may
  // already stand in the log from the playing-now.
  ASSERT_TRUE(m_status.WaitFor(Told(State::kIdle, 0), *at));
  EXPECT_EQ(Listens(m_server.Ask("/_received")),
            (std::vector<std::string>{"playing_now A - Bir", "single A - Bir"}));
  const json requests = m_server.Ask("/_requests");
  // The playing-now, the refused listen and its one repeat.
  ASSERT_EQ(requests.size(), 3U);
  EXPECT_EQ(requests[1]["status"], 429);
}

TEST_F(ListenBrainzTest, ListensMadeWhileTheServerIsDownGoInOrderOnceItIsBack) {
  m_server.Ask("/_down");
  {
    auto scrobbler = Start();
    Play(*scrobbler, "A - Bir", 40);
    Play(*scrobbler, "B - İki", 40);
    scrobbler->Stopped(m_clock.Now());
    // Both listens have to be queued before the scope ends, since the next scrobbler knows them
    // only from the file.
    ASSERT_TRUE(m_status.WaitFor(Told(State::kOffline, 2)));
  }
  // The program starts again while the server is still down, then the server comes back.
  auto scrobbler = Start();
  Play(*scrobbler, "C - Üç", 40);
  const auto offline = m_status.WaitFor(Told(State::kOffline, 3));
  ASSERT_TRUE(offline);
  EXPECT_EQ(ParseQueueFile(ReadWholeFile(QueueFile()))->size(), 3U);
  m_server.Ask("/_up");
  // The fake time has to move past the scrobbler's wait after a failed attempt; the server being
  // back is not enough by itself.
  m_clock.Advance(15 * 60);
  scrobbler->ClockChanged();
  ASSERT_TRUE(m_status.WaitFor(Told(State::kIdle, 0), *offline));
  // Playing-now entries are left out here, so only the three stored listens and their order are
  // compared.
  EXPECT_EQ(Listens(m_server.Ask("/_received"), true),
            (std::vector<std::string>{"import A - Bir", "import B - İki", "import C - Üç"}));
  // An emptied queue leaves no file behind, rather than a file with an empty list.
  EXPECT_FALSE(FileExists(QueueFile()));
}

// The scrobbler as the player's listener, through a real play of a local Icecast mount whose
// titles change: what is heard is sent, the station as the release, and a title cut short by a
// stop is never listened.
TEST_F(ListenBrainzTest, TheTitlesHeardOnAnIcecastMountAreScrobbledAsTheyPlay) {
  using namespace std::chrono_literals;
  ::mv::testing::IcecastPeer icecast;
  // The token reaches Scrobbling only through this file, so it has to be there before Start, after
  // which On() is expected to hold.
  WriteTokenFile(ListenBrainzTokenFile(m_folder.path()), kToken);
  std::unique_ptr<AudioLibrary> audio = CreateAudioEngine();
  ASSERT_EQ(SetUpAudioLibrary(*audio, 0, nullptr), AudioSetupResult::kReady);
  LanguageTexts texts;
  MonotonicTickClock ticks;
  QueuedCalls calls;
  ::testing::internal::CaptureStderr();
  json received;
  {
    // Scrobbling refers to the player and is declared after it, so it is destroyed first. Both are
    // gone before the engine is freed below.
    RadioPlayer player({*audio, texts, ticks, "127.0.0.1:1", calls.Poster(), {}, {}});
    Scrobbling scrobbling(player, m_folder.path(), m_server.Server(), m_clock, calls.Poster());
    scrobbling.Start();
    ASSERT_TRUE(scrobbling.On());
    // Calls posted by the player and by Scrobbling run only here, on the test's thread, so each
    // wait for a title has to pump.
    auto pump = [&] {
      calls.Run(5ms);
      player.Tick();
    };
    auto heard = [&](const std::string& title) {
      return ::mv::testing::WaitUntil(
          [&] { return player.Snapshot().songIsTitle && player.Snapshot().song == title; }, 20s,
          pump);
    };
    CurrentStation station;
    station.StationName = "Radyo Test";
    station.StationUrl = icecast.MountUrl();
    player.Play(station);
    icecast.SetTitle("Sezen Aksu - Gülümse");
    ASSERT_TRUE(heard("Sezen Aksu - Gülümse"));
    // The first title is really heard for moments only; the fake clock turns that into 31 s,
    // enough for a listen.
    m_clock.Advance(31);
    scrobbling.ClockChanged();
    icecast.SetTitle("Tarkan - Şımarık");
    ASSERT_TRUE(heard("Tarkan - Şımarık"));
    received = m_server.ReceivedOnce(HasListens(3));
    player.Stop();
    // Had the stop not ended the second title, this minute would make it a listen. The half second
    // of pumping afterwards gives such a listen time to arrive before the record is read again.
    m_clock.Advance(60);
    scrobbling.ClockChanged();
    ::mv::testing::WaitUntil([] { return false; }, 500ms, pump);
    received = m_server.Ask("/_received");
    player.Shutdown();
  }
  audio->Free();
  EXPECT_EQ(::testing::internal::GetCapturedStderr().find(kToken), std::string::npos);
  EXPECT_EQ(Listens(received), (std::vector<std::string>{"playing_now Sezen Aksu - Gülümse",
                                                         "single Sezen Aksu - Gülümse",
                                                         "playing_now Tarkan - Şımarık"}));
  for (const json& submission : received) {
    EXPECT_EQ(submission["payload"][0]["track_metadata"]["release_name"], "Radyo Test");
  }
}

}  // namespace
}  // namespace mv
