/*
 * Checks that titles played on a station reach a ListenBrainz server as listens: once each, in
 * order, and not lost when the server is away. TitleStarted and Stopped feed the scrobbler, its
 * worker sends through a fake submitter that records each call, and listens not yet taken wait in
 * a queue file. Time is a fake clock, so the tests advance it and then wait for a call or a status
 * before going on. Answers are scripted in the order of the requests; a request without a script
 * is accepted.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/file_io.h"
#include "fakes/fake_listen_submitter.h"
#include "fakes/fake_wall_clock.h"
#include "fakes/scrobbler_status_log.h"
#include "integrations/listenbrainz_listen.h"
#include "integrations/scrobbler.h"
#include "unit/temp_folder.h"

namespace mv {
namespace {

using nlohmann::json;
using State = ScrobblerStatus::State;
using testing::StatusLog;
using testing::Told;

constexpr std::int64_t kStart = 1700000000;

class ScrobblerTest : public ::testing::Test {
 protected:
  // Each scrobbler gets the same server record, clock and queue file, so a second Start() after
  // the first has gone acts as a restart of the program.
  std::unique_ptr<Scrobbler> Start() {
    return std::make_unique<Scrobbler>(std::make_unique<FakeListenSubmitter>(m_server, m_clock),
                                       QueueFile(), m_clock, m_status.Handler());
  }
  std::string QueueFile() const { return m_folder.path() + "/listenbrainz-queue.json"; }
  std::vector<Listen> Queued() const {
    // No file means an empty queue: the scrobbler removes it once all has been sent.
    if (!FileExists(QueueFile())) return {};
    return ParseQueueFile(ReadWholeFile(QueueFile())).value();
  }
  void Advance(Scrobbler& scrobbler, std::int64_t seconds) {
    m_clock.Advance(seconds);
    // Moving the clock alone does not wake the worker; this call makes it look at the time again.
    scrobbler.ClockChanged();
  }
  // The (artist, track) of every listen in `calls` that the server took, in order.
  static std::vector<std::pair<std::string, std::string>> ListensIn(
      const std::vector<FakeListenSubmitter::Call>& calls) {
    std::vector<std::pair<std::string, std::string>> listens;
    for (const auto& call : calls) {
      // Playing-now notices are no listens, and a refused or unanswered request is sent again
      // later, so counting either would show songs twice.
      if (call.body["listen_type"] == "playing_now" || call.outcome != SubmitOutcome::kAccepted) {
        continue;
      }
      for (const auto& item : call.body["payload"]) {
        listens.emplace_back(item["track_metadata"]["artist_name"],
                             item["track_metadata"]["track_name"]);
      }
    }
    return listens;
  }
  // The listens the server has taken, once it has taken at least `count`.
  std::vector<std::pair<std::string, std::string>> Listened(std::size_t count = 0) {
    // A timeout is not reported here. The caller then gets a shorter list, and its comparison
    // fails.
    m_server.WaitUntil([&](const auto& calls) { return ListensIn(calls).size() >= count; });
    return ListensIn(m_server.Calls());
  }

  testing::TempFolder m_folder;
  FakeWallClock m_clock{kStart};
  FakeListenSubmitter::Record m_server;
  StatusLog m_status;
};

TEST_F(ScrobblerTest, PlayingNowAtOnceAndAListenOnceTheTitleHasPlayed) {
  auto scrobbler = Start();
  scrobbler->TitleStarted("Kral FM", "Tarkan - Şımarık", kStart);
  auto calls = m_server.WaitForCalls(1);
  ASSERT_EQ(calls.size(), 1U);
  EXPECT_EQ(calls[0].body["listen_type"], "playing_now");
  const json& now = calls[0].body["payload"][0];
  EXPECT_FALSE(now.contains("listened_at"));
  EXPECT_EQ(now["track_metadata"]["artist_name"], "Tarkan");
  EXPECT_EQ(now["track_metadata"]["track_name"], "Şımarık");
  EXPECT_EQ(now["track_metadata"]["release_name"], "Kral FM");
  EXPECT_EQ(now["track_metadata"]["additional_info"]["media_player"], "Melodivanta Player");

  Advance(*scrobbler, 29);
  // Waits 200 ms of real time for a second call that must not come: at 29 s the title does not
  // count yet.
  EXPECT_EQ(m_server.WaitForCalls(2, std::chrono::milliseconds(200)).size(), 1U);
  Advance(*scrobbler, 1);
  calls = m_server.WaitForCalls(2);
  ASSERT_EQ(calls.size(), 2U);
  EXPECT_EQ(calls[1].at, kStart + 30);
  EXPECT_EQ(calls[1].body["listen_type"], "single");
  const json& listen = calls[1].body["payload"][0];
  // The listen carries the time the title began, not the time 30 s later when it counted and was
  // sent.
  EXPECT_EQ(listen["listened_at"], kStart);
  EXPECT_EQ(listen["track_metadata"]["track_name"], "Şımarık");
  // The worker tidies the queue file after the answer, so the test waits for idle before looking
  // for it.
  ASSERT_TRUE(m_status.WaitForIdle());
  EXPECT_FALSE(FileExists(QueueFile()));
}

// A dash splits only with spaces around it, so "AC-DC" stays whole, and only the first one does.
// When either side is empty, the whole trimmed title is the track and the station takes the
// artist's place.
TEST(ScrobblerListen, TitlesSplitIntoArtistAndTrack) {
  const struct {
    const char* title;
    const char* artist;
    const char* track;
  } cases[] = {
      {"Sezen Aksu - Gülümse", "Sezen Aksu", "Gülümse"},
      {"  MFÖ  -  Ele Güne Karşı - Canlı ", "MFÖ", "Ele Güne Karşı - Canlı"},
      {"Barış Manço \u2013 Dağlar Dağlar", "Barış Manço", "Dağlar Dağlar"},
      {"Haberler", "Radyo Ş", "Haberler"},  // no artist: the station stands for one
      {"AC-DC - Thunderstruck", "AC-DC", "Thunderstruck"},
      {" - Yalnız Başlık", "Radyo Ş", "- Yalnız Başlık"},
      {"Sanatçı - ", "Radyo Ş", "Sanatçı -"},
  };
  for (const auto& c : cases) {
    const Listen listen = ListenOf(" Radyo Ş ", c.title, 5, std::nullopt);
    EXPECT_EQ(listen.artist, c.artist) << c.title;
    EXPECT_EQ(listen.track, c.track) << c.title;
    EXPECT_EQ(listen.release, "Radyo Ş");
  }
}

TEST_F(ScrobblerTest, WhenATitleCountsAsAListen) {
  struct Case {
    const char* what;
    std::optional<int> length;
    std::int64_t playedFor;  // then the next title starts
    bool listened;
  };
  // Without a length 30 s are enough. With one it is half the song, 50 s of 100, but a long set
  // counts at 240 s already, where half of 1200 would be 600.
  const Case cases[] = {
      {"unknown length, 30 s", std::nullopt, 30, true},
      {"unknown length, 29 s", std::nullopt, 29, false},
      {"a 100 s song, half of it", 100, 50, true},
      {"a 100 s song, less than half", 100, 49, false},
      {"a 20-minute set, 4 minutes", 1200, 240, true},
  };
  auto scrobbler = Start();
  std::vector<std::pair<std::string, std::string>> expected;
  for (const Case& c : cases) {
    // The change of title decides, without the worker having looked at the clock meanwhile.
    scrobbler->TitleStarted("Radyo", std::string("Sanatçı - ") + c.what, m_clock.Now(), c.length);
    m_clock.Advance(c.playedFor);
    // Starts and stops at the same moment, so it never counts itself; it only ends the title
    // before it.
    scrobbler->TitleStarted("Radyo", "Ara - Jingle", m_clock.Now());
    if (c.listened) expected.emplace_back("Sanatçı", c.what);
    scrobbler->Stopped(m_clock.Now());
  }
  // Stopped before its time: none either.
  scrobbler->TitleStarted("Radyo", "Kısa - Dinleme", m_clock.Now());
  m_clock.Advance(10);
  scrobbler->Stopped(m_clock.Now());
  // The last one is sent after every other, in order.
  scrobbler->TitleStarted("Radyo", "Z - Son", m_clock.Now());
  // Anything sent wrongly before this one would stand ahead of it in the list and break the
  // comparison.
  Advance(*scrobbler, 30);
  expected.emplace_back("Z", "Son");
  EXPECT_EQ(Listened(expected.size()), expected);
}

TEST_F(ScrobblerTest, NoTitleIsSentTwice) {
  auto scrobbler = Start();
  // Does not stop the title, so the next call ends it. All plays last at least 30 s, so a missing
  // listen is due to the title and not to its length.
  auto play = [&](const char* title, std::int64_t seconds) {
    scrobbler->TitleStarted("Radyo", title, m_clock.Now());
    Advance(*scrobbler, seconds);
  };
  play("A - Bir", 40);
  play("A - Bir", 40);  // the station repeats its title
  scrobbler->Stopped(m_clock.Now());
  play("A - Bir", 40);  // stopped and started again within the song
  play("B - İki", 40);
  play("A - Bir", 40);  // played again after another: a new listen
  play("", 40);         // no song
  play("RADYO", 40);    // the station's own name
  play("Z - Son", 30);
  // Eight plays give four listens: the first three are one song, and the empty title and the
  // station's name, whatever its case, are none.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"A", "Bir"}, {"B", "İki"}, {"A", "Bir"}, {"Z", "Son"}};
  EXPECT_EQ(Listened(expected.size()), expected);
}

TEST_F(ScrobblerTest, OfflineListensWaitInTheFileAndGoInOrderOnceTheServerAnswers) {
  SubmitAnswer down;
  down.outcome = SubmitOutcome::kNoAnswer;
  // One for each request made before the restart: A's playing now, A's listen and B's playing now.
  for (int i = 0; i < 3; ++i) m_server.Script(down);
  {
    auto scrobbler = Start();
    scrobbler->TitleStarted("Radyo", "A - Bir", m_clock.Now());  // playing now: no answer
    // The number is how many listens are queued. Each later wait starts from the place the last
    // one returned, so an older status of the same kind cannot satisfy it.
    auto at = m_status.WaitFor(Told(State::kOffline, 0));
    ASSERT_TRUE(at);
    Advance(*scrobbler, 31);  // past the first 15 s: the listen, no answer either
    at = m_status.WaitFor(Told(State::kSending, 1), *at);
    ASSERT_TRUE(at);
    at = m_status.WaitFor(Told(State::kOffline, 1), *at);
    ASSERT_TRUE(at);
    ASSERT_EQ(m_server.Calls().size(), 2U);
    scrobbler->TitleStarted("Radyo", "B - İki", m_clock.Now());
    Advance(*scrobbler, 31);  // 30 s later: B's playing now, no answer; B is queued
    at = m_status.WaitFor(Told(State::kSending, 2), *at);
    ASSERT_TRUE(at);
    ASSERT_TRUE(m_status.WaitFor(Told(State::kOffline, 2), *at));
    EXPECT_EQ(Queued().size(), 2U);
    scrobbler->Stopped(m_clock.Now());
  }
  // After B's playing now failed, the two queued listens were not tried as well, which would have
  // made more calls. The scrobbler is gone here, so the count can no longer change.
  EXPECT_EQ(m_server.Calls().size(), 3U);
  struct stat st {};
  ASSERT_EQ(::stat(QueueFile().c_str(), &st), 0);
  // The mask 0077 picks the permission bits of the group and of others; none may be set.
  EXPECT_EQ(st.st_mode & 0077, 0U) << "a listening history waits for its account only";
  // The program starts again, and the server answers.
  auto scrobbler = Start();
  scrobbler->TitleStarted("Radyo", "C - Üç", m_clock.Now());
  Advance(*scrobbler, 30);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"A", "Bir"}, {"B", "İki"}, {"C", "Üç"}};
  // The two listens from the earlier run go ahead of the new one.
  EXPECT_EQ(Listened(3), expected);
  ASSERT_TRUE(m_status.WaitForIdle());
  EXPECT_FALSE(FileExists(QueueFile()));
}

TEST_F(ScrobblerTest, TheServersRateLimitIsObeyed) {
  SubmitAnswer last;  // the playing-now uses the window's last request
  last.outcome = SubmitOutcome::kAccepted;
  // No requests left and 40 s to the reset: nothing may go out before kStart + 40, though the
  // listen is due at 30.
  last.remaining = 0;
  last.resetInSeconds = 40;
  m_server.Script(last);
  SubmitAnswer tooMany;
  tooMany.outcome = SubmitOutcome::kRateLimited;
  tooMany.resetInSeconds = 7;
  m_server.Script(tooMany);
  auto scrobbler = Start();
  scrobbler->TitleStarted("Radyo", "A - Bir", m_clock.Now());
  auto at = m_status.WaitFor(Told(State::kWaiting, 0));
  ASSERT_TRUE(at);
  Advance(*scrobbler, 30);  // the listen is due, the window is not over
  at = m_status.WaitFor(Told(State::kWaiting, 1), *at);
  ASSERT_TRUE(at);
  // Now at 39 s, one second short of the window's end.
  Advance(*scrobbler, 9);
  EXPECT_EQ(m_server.WaitForCalls(2, std::chrono::milliseconds(200)).size(), 1U);
  Advance(*scrobbler, 1);  // the window's end: a 429 all the same, for 7 s more
  at = m_status.WaitFor(Told(State::kSending, 1), *at);
  ASSERT_TRUE(at);
  ASSERT_TRUE(m_status.WaitFor(Told(State::kWaiting, 1), *at));
  Advance(*scrobbler, 6);
  EXPECT_EQ(m_server.WaitForCalls(3, std::chrono::milliseconds(200)).size(), 2U);
  // The 429 came at 40 s and asked for 7 more, so 46 s is still too early and 47 s is the time.
  Advance(*scrobbler, 1);
  const auto calls = m_server.WaitForCalls(3);
  ASSERT_EQ(calls.size(), 3U);
  EXPECT_EQ(calls[1].at, kStart + 40);
  EXPECT_EQ(calls[2].at, kStart + 47);
  // The refused request is repeated unchanged, so a rate limit neither loses nor alters the
  // listen.
  EXPECT_EQ(calls[2].body, calls[1].body);
  ASSERT_TRUE(m_status.WaitForIdle());
}

TEST_F(ScrobblerTest, ARefusedTokenStopsSendingButKeepsTheListens) {
  SubmitAnswer refused;
  refused.outcome = SubmitOutcome::kTokenRefused;
  refused.status = 401;
  m_server.Script(refused);
  auto scrobbler = Start();
  scrobbler->TitleStarted("Radyo", "A - Bir", m_clock.Now());
  Advance(*scrobbler, 30);
  scrobbler->TitleStarted("Radyo", "B - İki", m_clock.Now());
  // Far longer than the waits of 15 s and 30 s after a missing answer, so a scrobbler that merely
  // paused would have called again by now.
  Advance(*scrobbler, 600);
  ASSERT_TRUE(m_status.WaitFor(Told(State::kTokenRefused, 2)));
  // The playing now that was refused stays the only request, while A and B still count as listens
  // and are queued.
  EXPECT_EQ(m_server.Calls().size(), 1U);
  EXPECT_EQ(Queued().size(), 2U);
}

TEST_F(ScrobblerTest, AListenTheServerRefusesIsDroppedAloneAndTheRestGo) {
  // Three listens from an earlier run, one of which the server will never take.
  const std::vector<Listen> earlier = {ListenOf("R", "A - Bir", 1, {}),
                                       ListenOf("R", "B - İki", 2, {}),
                                       ListenOf("R", "C - Üç", 3, {})};
  // Written before the scrobbler is made, which takes up the queue it finds there.
  WriteFileAtomically(QueueFile(), QueueFileText(earlier));
  SubmitAnswer refused;
  refused.outcome = SubmitOutcome::kRejected;
  refused.status = 400;
  // A refused batch does not say which listen was at fault, so each must then go by itself.
  m_server.Script(refused);  // the import of all three
  SubmitAnswer ok;
  ok.outcome = SubmitOutcome::kAccepted;
  m_server.Script(ok);       // A alone
  m_server.Script(refused);  // B alone
  auto scrobbler = Start();
  // The import, then A, B and C alone. The fourth has no script and is accepted, so C gets through
  // although B before it was refused.
  ASSERT_TRUE(m_server.WaitUntil([](const auto& calls) { return calls.size() == 4; }));
  ASSERT_TRUE(m_status.WaitForIdle());
  const auto calls = m_server.Calls();
  ASSERT_EQ(calls.size(), 4U);
  EXPECT_EQ(calls[0].body["listen_type"], "import");
  EXPECT_EQ(calls[0].body["payload"].size(), 3U);
  EXPECT_EQ(calls[3].body["payload"][0]["track_metadata"]["track_name"], "Üç");
  EXPECT_FALSE(FileExists(QueueFile()));
}

TEST_F(ScrobblerTest, AQueueFileThatIsNoListIsKeptAside) {
  // Cut off in the middle of an entry, so it does not parse. The text must survive under another
  // name while new listens go on being sent.
  std::string broken = "[{\"listened_at\": 5, \"track_metadata\": ";
  m_folder.Write("listenbrainz-queue.json", broken);
  auto scrobbler = Start();
  scrobbler->TitleStarted("Radyo", "A - Bir", m_clock.Now());
  Advance(*scrobbler, 30);
  EXPECT_EQ(Listened(1).size(), 1U);
  EXPECT_EQ(ReadWholeFile(QueueFile() + ".broken"), broken);
}

TEST_F(ScrobblerTest, ClosingDoesNotWaitForAServerThatHangs) {
  SubmitAnswer hang;
  hang.outcome = SubmitOutcome::kCancelled;  // held until cancelled
  m_server.Script(hang);
  auto scrobbler = Start();
  scrobbler->TitleStarted("Radyo", "A - Bir", m_clock.Now());
  ASSERT_EQ(m_server.WaitForCalls(1).size(), 1U);
  // The worker is held in the request, so only the clock moves. At 40 s played, Stopped makes the
  // title a listen.
  m_clock.Advance(40);
  scrobbler->Stopped(m_clock.Now());  // the listen is made while the request hangs
  // Destroying the scrobbler must cancel the held request and leave the new listen in the file.
  // The checks below come after the destructor, so nothing is still writing.
  scrobbler.reset();
  EXPECT_TRUE(m_server.cancelled);
  ASSERT_EQ(Queued().size(), 1U);
  EXPECT_EQ(Queued()[0].track, "Bir");
}

TEST(ScrobblerServer, TheTokenGoesOnlyWhereItCannotBeReadOnTheWay) {
  // With https any host will do, and the scheme's case does not matter. Plain http is taken only
  // for this machine itself, and the whole host must match: "127.0.0.1.lb.example" merely begins
  // like the loopback address. An address without a scheme is refused.
  const std::pair<const char*, bool> cases[] = {
      {"https://api.listenbrainz.org", true},
      {"HTTPS://lb.example:8443/", true},
      {"http://127.0.0.1:9000", true},
      {"http://localhost:9000/", true},
      {"http://[::1]:9000", true},
      {"http://api.listenbrainz.org", false},
      {"http://127.0.0.1.lb.example", false},
      {"http://user@10.0.0.1", false},
      {"ftp://127.0.0.1", false},
      {"api.listenbrainz.org", false},
      {"", false},
  };
  for (const auto& [server, takes] : cases) {
    EXPECT_EQ(ServerTakesToken(server), takes) << server;
    // The factory must follow the same rule and give null, so that no submitter exists for such a
    // server.
    EXPECT_EQ(MakeListenBrainzSubmitter(server, "token") != nullptr, takes) << server;
  }
  // A line break would end the header and start another.
  EXPECT_EQ(MakeListenBrainzSubmitter("https://lb.example", "tok\r\nX-Evil: 1"), nullptr);
}

}  // namespace
}  // namespace mv
