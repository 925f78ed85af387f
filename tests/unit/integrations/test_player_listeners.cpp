/*
 * Runs a radio player on a scripted audio library and checks what the song history and the desktop
 * notifications make of its titles. A title is set as a stream tag, a sync tells the player, and
 * the queued calls are run by hand so that the listeners have heard it before the checks. Time is
 * a plain number that the tests move.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "fakes/fake_audio_library.h"
#include "fakes/fake_song_notifier.h"
#include "fakes/fake_tick_clock.h"
#include "fakes/queued_calls.h"
#include "integrations/history_keeper.h"
#include "integrations/song_notifier.h"
#include "unit/temp_folder.h"

namespace mv::testing {
namespace {

using namespace std::chrono_literals;
using Songs = std::vector<std::pair<std::string, std::string>>;
constexpr AudioHandle kStream = 7;

// The song history and the notifications, each a listener of a player on a scripted library.
class PlayerListenersTest : public ::testing::Test {
 protected:
  PlayerListenersTest()
      : m_player({m_audio, m_texts, m_clock, "radyo.example", m_calls.Poster(), {}, {}}) {
    m_player.SetBufferingPause(0ms);
    FakeStreamScript script;
    script.handle = kStream;
    m_audio.ScriptStream("http://s/", script);
  }

  void Play() {
    CurrentStation station;
    station.StationName = "Radyo";
    station.StationUrl = "http://s/";
    m_player.Play(station);
    while (m_player.RunningWorkers() > 0) m_calls.Run(5ms);
    // A worker may post its last call just before it ends, after the loop's final run, so the
    // queue is emptied once more.
    m_calls.Run(0ms);
  }

  void Title(const std::string& title) {
    // The tag must be in place before the sync fires, since the sync is what makes the player read
    // it.
    m_audio.SetTags(kStream, BASS_TAG_META, {"StreamTitle='" + title + "';"});
    m_audio.FireSync(kStream, BASS_SYNC_META);
    m_calls.Run(0ms);
  }

  TempFolder m_folder;
  FakeAudioLibrary m_audio;
  FakeTickClock m_clock;
  LanguageTexts m_texts;
  QueuedCalls m_calls;
  // Built from the library, texts, clock and call queue, so it is declared after them and
  // destroyed before them.
  RadioPlayer m_player;
  std::int64_t m_now = 1798000000;
  std::vector<std::string> m_errors;
};

TEST_F(PlayerListenersTest, TitlesGoToTheHistoryAndToTheDesktopWhenUnseen) {
  HistoryKeeper history(
      m_player, m_folder.path() + "/history.txt", [this] { return m_now; },
      [this](const std::string& text) { m_errors.push_back(text); });
  int changes = 0;
  history.SetChangeHandler([&] { ++changes; });
  FakeSongNotifier notifier;
  // Read through a reference at each title: "Bir" comes while the window is active and gives no
  // notice, "İki" comes after it has lost focus.
  SongNoticeContext window{.optionOn = true, .windowShown = true, .windowActive = true};
  SongNotices notices(m_player, notifier, [&] { return window; });
  Play();
  Title("Bir");
  m_now += 60;
  window.windowActive = false;
  Title("Bir");  // told again: nothing new
  Title("İki");

  EXPECT_EQ(notifier.Songs(), (Songs{{"Radyo", "İki"}}));
  EXPECT_EQ(changes, 2);
  // A second history reads the file back, so the check is of what was saved. The newest entry
  // comes first.
  SongHistory saved(m_folder.path() + "/history.txt");
  saved.Load();
  EXPECT_EQ(saved.Entries(), (std::vector<HistoryEntry>{{1798000060, "Radyo", "İki"},
                                                        {1798000000, "Radyo", "Bir"}}));
  EXPECT_TRUE(m_errors.empty());
}

TEST_F(PlayerListenersTest, AHistoryThatCannotBeSavedIsToldOnce) {
  // A plain file stands where the folder should be, so every save beneath it fails. The songs must
  // still be kept in memory.
  std::ofstream(m_folder.path() + "/taken") << "x";
  HistoryKeeper history(
      m_player, m_folder.path() + "/taken/history.txt", [this] { return m_now; },
      [this](const std::string& text) { m_errors.push_back(text); });
  Play();
  Title("Bir");
  Title("İki");
  EXPECT_EQ(m_errors.size(), 1U);
  EXPECT_EQ(history.History().Entries().size(), 2U);
}

}  // namespace
}  // namespace mv::testing
