#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fakes/fake_station_list_files.h"
#include "window/listening_menu.h"

namespace mv {
namespace {

// Where Previous and Next can go, as the window's lists say.
struct Steps final : StationSteps {
  bool CanStep(StationStep step) const override {
    return step == StationStep::kNext ? canNext : canPrevious;
  }
  // Stepping belongs to the window, so a call from the menu fails the test.
  void Step(StationStep) override { ADD_FAILURE() << "the menu asks, the window steps"; }
  void SetChangeListener(std::function<void()>) override {}
  bool canPrevious = true;
  bool canNext = true;
};

// What the entries asked for, in order: "play/stop", "stop", "pause", "live", "previous", "next",
// "record", "sleep <n>", "alarm", "export <path> <pls?>", "import <path>".
class ListeningMenuTest : public ::testing::Test {
 protected:
  ListeningMenuTest() : m_entries(&m_menu, nullptr, m_files, m_steps, m_texts) {
    // Makes a handler that holds its own copy of the word, which is still needed long after the
    // constructor has returned.
    auto note = [this](std::string what) { return [this, what] { m_asked.push_back(what); }; };
    QObject::connect(&m_entries, &ListeningEntries::playStopAsked, note("play/stop"));
    QObject::connect(&m_entries, &ListeningEntries::stopAsked, note("stop"));
    QObject::connect(&m_entries, &ListeningEntries::pauseAsked, note("pause"));
    QObject::connect(&m_entries, &ListeningEntries::liveAsked, note("live"));
    QObject::connect(&m_entries, &ListeningEntries::recordAsked, note("record"));
    QObject::connect(&m_entries, &ListeningEntries::alarmAsked, note("alarm"));
    QObject::connect(&m_entries, &ListeningEntries::stepAsked, [this](StationStep step) {
      m_asked.emplace_back(step == StationStep::kNext ? "next" : "previous");
    });
    QObject::connect(&m_entries, &ListeningEntries::sleepChosen, [this](SleepChoice choice) {
      m_asked.push_back("sleep " + std::to_string(static_cast<int>(choice)));
    });
    QObject::connect(&m_entries, &ListeningEntries::exportChosen,
                     [this](const std::string& path, StationListFormat format) {
                       m_asked.push_back("export " + path +
                                         (format == StationListFormat::Pls ? " pls" : " m3u"));
                     });
    QObject::connect(&m_entries, &ListeningEntries::importChosen,
                     [this](const std::string& path) { m_asked.push_back("import " + path); });
    // Tests start from a stream that plays and can be paused; each changes just the fields it is
    // about.
    m_now.state = PlayerState::kPlaying;
    m_now.streamPlays = true;
    m_now.canPause = true;
    m_entries.ShowPlayer(m_now);
  }

  // The player says what changed.
  void Tell() { m_entries.ShowPlayer(m_now); }

  // Opens the menu as a right click does.
  void Open() {
    // popup returns at once, unlike exec, so the test can go on; waiting for the window lets the
    // clicks land on a menu that is really shown.
    m_menu.popup(QPoint(20, 20));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_menu));
  }

  // Looks an entry up by the text it shows now, so finding it also proves the wording for the
  // present state and language. A missing entry is recorded as a failure and gives null.
  QAction* Item(QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions()) {
      if (action->text() == text) return action;
    }
    ADD_FAILURE() << "no item " << text.toStdString();
    return nullptr;
  }

  static void ClickItem(QMenu& menu, QAction* action) {
    ASSERT_NE(action, nullptr);
    // The pointer moves onto the entry first, so that the menu has it active when the click comes.
    // Real mouse events also show that a disabled entry ignores them and that a chosen one closes
    // the menu.
    QTest::mouseMove(&menu, menu.actionGeometry(action).center());
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
  }

  // Opens the sleep timer's submenu with the keyboard, as a user would with the arrows.
  QMenu* OpenSleepMenu() {
    QAction* sleep = Item(m_menu, QStringLiteral("Uyku Zamanlayıcısı"));
    if (sleep == nullptr) return nullptr;
    m_menu.setActiveAction(sleep);
    QTest::keyClick(&m_menu, Qt::Key_Right);
    QMenu* submenu = sleep->menu();
    if (!QTest::qWaitForWindowExposed(submenu)) return nullptr;
    return submenu;
  }

  PlayerSnapshot m_now;
  std::vector<std::string> m_asked;
  Steps m_steps;
  FakeStationListFiles m_files;
  LanguageTexts m_texts;
  QMenu m_menu;
  // Stands last because it is built from the menu, the files, the steps and the texts, and so is
  // destroyed before them.
  ListeningEntries m_entries;
};

TEST_F(ListeningMenuTest, RecordItemFollowsTheRecording) {
  Open();
  ClickItem(m_menu, Item(m_menu, QStringLiteral("Kaydet")));
  EXPECT_FALSE(m_menu.isVisible());
  m_now.recording = true;
  // Both wordings send the same "record" request; the snapshot's recording flag changes the text
  // alone.
  Tell();
  Open();
  ClickItem(m_menu, Item(m_menu, QStringLiteral("Kaydı Durdur")));
  EXPECT_EQ(m_asked, (std::vector<std::string>{"record", "record"}));
}

TEST_F(ListeningMenuTest, AlarmAsksForTheAlarmsBox) {
  Open();
  ClickItem(m_menu, Item(m_menu, QStringLiteral("Alarm")));
  EXPECT_EQ(m_asked, std::vector<std::string>{"alarm"});
}

TEST_F(ListeningMenuTest, NothingToRecordWhileNothingPlays) {
  m_now.state = PlayerState::kStopped;
  m_now.streamPlays = false;
  Tell();
  Open();
  QAction* record = Item(m_menu, QStringLiteral("Kaydet"));
  ASSERT_NE(record, nullptr);
  EXPECT_FALSE(record->isEnabled());
  // A click on the disabled entry must leave the list of requests empty.
  ClickItem(m_menu, record);
  EXPECT_TRUE(m_asked.empty());
}

// The stop key's entry names what it will do; it leads the entries, beside "Duraklat".
TEST_F(ListeningMenuTest, TheStopKeysEntrySaysStopWhilePlayingAndPlayOtherwise) {
  // Only stopped and failed offer to play; connecting, buffering, reconnecting and stalled count
  // as playing, since there is something to stop. The paused state has its own test below.
  struct Case {
    PlayerState state;
    const char* text;
  } cases[] = {
      {PlayerState::kPlaying, "Durdur"},   {PlayerState::kConnecting, "Durdur"},
      {PlayerState::kBuffering, "Durdur"}, {PlayerState::kReconnecting, "Durdur"},
      {PlayerState::kStalled, "Durdur"},   {PlayerState::kStopped, "Çal"},
      {PlayerState::kFailed, "Çal"},
  };
  for (const Case& c : cases) {
    m_now.state = c.state;
    Tell();
    Open();
    EXPECT_EQ(m_menu.actions().front(), m_entries.PlayStop());
    EXPECT_EQ(m_entries.PlayStop()->text().toStdString(), c.text);
    ClickItem(m_menu, m_entries.PlayStop());
  }
  // Whatever the text, the request is the same, so seven states give seven times "play/stop".
  EXPECT_EQ(m_asked, std::vector<std::string>(std::size(cases), "play/stop"));
}

TEST_F(ListeningMenuTest, PauseBecomesPlayWhilePausedAndLiveOnlyWhileBehind) {
  Open();
  EXPECT_FALSE(Item(m_menu, QStringLiteral("Canlı"))->isEnabled());
  ClickItem(m_menu, Item(m_menu, QStringLiteral("Duraklat")));

  m_now.state = PlayerState::kPaused;
  m_now.behindLive = true;
  // canPause is false here, yet the entry must still work as "Çal": while paused it plays on, and
  // that is asked for with "pause" again.
  m_now.canPause = false;
  Tell();
  Open();
  // One entry plays on, the stop key's stops.
  EXPECT_EQ(m_entries.PlayStop()->text().toStdString(), "Durdur");
  ClickItem(m_menu, Item(m_menu, QStringLiteral("Çal")));
  Open();
  ClickItem(m_menu, Item(m_menu, QStringLiteral("Canlı")));
  Open();
  // In the paused state this entry asks for "stop", not "play/stop", as the last word of the
  // expected list shows.
  ClickItem(m_menu, m_entries.PlayStop());

  // A stream FFmpeg reads by itself (HLS, rtmp, mms) cannot pause.
  m_now.state = PlayerState::kPlaying;
  // canPause is still false from the paused step, so a playing state now disables "Duraklat".
  Tell();
  Open();
  QAction* pause = Item(m_menu, QStringLiteral("Duraklat"));
  ASSERT_NE(pause, nullptr);
  EXPECT_FALSE(pause->isEnabled());
  ClickItem(m_menu, pause);
  // The click on a disabled entry leaves the menu open, so it is closed by hand.
  m_menu.close();
  EXPECT_EQ(m_asked, (std::vector<std::string>{"pause", "pause", "live", "stop"}));
}

// Previous and Next are offered where the window's list has somewhere to go, read as the menu
// opens.
TEST_F(ListeningMenuTest, PreviousAndNextAskForAStepWhereThereIsOne) {
  Open();
  ClickItem(m_menu, Item(m_menu, QStringLiteral("Sonraki İstasyon")));
  Open();
  ClickItem(m_menu, Item(m_menu, QStringLiteral("Önceki İstasyon")));
  m_steps.canNext = false;
  // No Tell is needed after the change: opening the menu is what asks CanStep again.
  Open();
  QAction* next = Item(m_menu, QStringLiteral("Sonraki İstasyon"));
  ASSERT_NE(next, nullptr);
  EXPECT_FALSE(next->isEnabled());
  EXPECT_TRUE(Item(m_menu, QStringLiteral("Önceki İstasyon"))->isEnabled());
  ClickItem(m_menu, next);
  m_menu.close();
  EXPECT_EQ(m_asked, (std::vector<std::string>{"next", "previous"}));
}

TEST_F(ListeningMenuTest, SleepChoicesByKeyboardWithTheCurrentOneChecked) {
  struct Case {
    QString item;
    SleepChoice choice;
  } cases[] = {
      {QStringLiteral("15 dakika"), SleepChoice::Minutes15},
      {QStringLiteral("90 dakika"), SleepChoice::Minutes90},
      {QStringLiteral("Şarkı bitince"), SleepChoice::EndOfSong},
      {QStringLiteral("Kapalı"), SleepChoice::Off},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item.toStdString());
    // The choice in force before this round is the one to be checked when the submenu opens: in
    // the second round that is 15 minutes, taken in the first.
    const SleepChoice before = m_now.sleep;
    Open();
    QMenu* sleep = OpenSleepMenu();
    ASSERT_NE(sleep, nullptr);
    ASSERT_EQ(sleep->actions().size(), 6);
    for (QAction* action : sleep->actions()) {
      // Each entry carries its SleepChoice as a number in its data, so the check does not depend
      // on the texts.
      EXPECT_EQ(action->isChecked(), static_cast<SleepChoice>(action->data().toInt()) == before);
    }
    // Down the list to the item, then Enter.
    QAction* target = Item(*sleep, c.item);
    // Eight presses are more than the six entries need; the limit turns an entry that can't be
    // reached into a failed assertion instead of an endless loop.
    for (int presses = 0; presses < 8 && sleep->activeAction() != target; ++presses) {
      QTest::keyClick(sleep, Qt::Key_Down);
    }
    ASSERT_EQ(sleep->activeAction(), target);
    QTest::keyClick(sleep, Qt::Key_Return);
    EXPECT_EQ(m_asked.back(), "sleep " + std::to_string(static_cast<int>(c.choice)));
    // Enter in the submenu has to close the parent menu as well, not just the submenu.
    EXPECT_FALSE(m_menu.isVisible());
    // The player took the choice.
    m_now.sleep = c.choice;
    Tell();
  }
}

TEST_F(ListeningMenuTest, ExportTakesTheFormatFromTheFileName) {
  struct Case {
    std::string file;
    StationListFormat format;
  } cases[] = {
      {"/tmp/favourites.pls", StationListFormat::Pls},
      {"/tmp/favourites.M3U", StationListFormat::M3u},
  };
  for (const Case& c : cases) {
    // The fake answers the file question with this path. It is passed on exactly as given,
    // capitals included, with the format beside it.
    m_files.exportFile = c.file;
    Open();
    ClickItem(m_menu, Item(m_menu, QStringLiteral("Favorileri Dışa Aktar")));
  }
  EXPECT_EQ(m_asked, (std::vector<std::string>{"export /tmp/favourites.pls pls",
                                               "export /tmp/favourites.M3U m3u"}));
  EXPECT_EQ(m_files.titles.front(), "Favorileri Dışa Aktar");
}

TEST_F(ListeningMenuTest, ImportAndGivingUp) {
  m_files.importFile = "/tmp/stations.asx";
  Open();
  ClickItem(m_menu, Item(m_menu, QStringLiteral("Favorileri İçe Aktar")));
  // An empty answer stands for a user who gives up: the question is still put, which makes three
  // titles in all, but no further request follows.
  m_files.importFile.reset();
  m_files.exportFile.reset();
  Open();
  ClickItem(m_menu, Item(m_menu, QStringLiteral("Favorileri İçe Aktar")));
  Open();
  ClickItem(m_menu, Item(m_menu, QStringLiteral("Favorileri Dışa Aktar")));
  EXPECT_EQ(m_asked, std::vector<std::string>{"import /tmp/stations.asx"});
  EXPECT_EQ(m_files.titles.size(), 3U);
}

TEST_F(ListeningMenuTest, TextsOfTheLanguageAtEachOpening) {
  // The texts change after the entries were built, so finding the new words proves that they are
  // read when the menu opens. The sleep choices change too, without their submenu being opened.
  m_texts.SetText("064", "Record");
  m_texts.SetText("070", "Sleep Timer");
  m_texts.SetText("071", "15 minutes");
  m_texts.SetText("121", "Next Station");
  Open();
  EXPECT_NE(Item(m_menu, QStringLiteral("Next Station")), nullptr);
  EXPECT_NE(Item(m_menu, QStringLiteral("Record")), nullptr);
  QAction* sleep = Item(m_menu, QStringLiteral("Sleep Timer"));
  ASSERT_NE(sleep, nullptr);
  EXPECT_EQ(sleep->menu()->actions().front()->text(), QStringLiteral("15 minutes"));
}

}  // namespace
}  // namespace mv
