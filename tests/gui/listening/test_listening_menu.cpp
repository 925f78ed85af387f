#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTest>
#include <memory>
#include <vector>

#include "fakes/fake_station_list_files.h"
#include "window/listening_menu.h"

namespace mv {
namespace {

// The player's side as the menu sees it: state to show and the calls it made.
struct Player {
  bool playing = true;
  bool recording = false;
  SleepChoice sleep = SleepChoice::Off;
  int toggles = 0;
  std::vector<std::pair<std::string, StationListFormat>> exported;
  std::vector<std::string> imported;
  bool canPause = true;
  bool paused = false;
  bool behindLive = false;
  int pauseToggles = 0;
  int liveJumps = 0;
  std::vector<QWidget*> alarmOwners;
};

class ListeningMenuTest : public ::testing::Test {
 protected:
  ListeningMenuTest()
      : m_entries(ListeningActions{
                      [this] { return m_player.playing; },
                      [this] { return m_player.recording; },
                      [this] {
                        ++m_player.toggles;
                        m_player.recording = !m_player.recording;
                      },
                      [this] { return m_player.sleep; },
                      [this](SleepChoice choice) { m_player.sleep = choice; },
                      [this](const std::string& path, StationListFormat format) {
                        m_player.exported.emplace_back(path, format);
                      },
                      [this](const std::string& path) { m_player.imported.push_back(path); },
                      PauseActions{[this] { return m_player.canPause; },
                                   [this] { return m_player.paused; },
                                   [this] { ++m_player.pauseToggles; },
                                   [this] { return m_player.behindLive; },
                                   [this] { ++m_player.liveJumps; }},
                      [this](QWidget* owner) { m_player.alarmOwners.push_back(owner); },
                  },
                  m_files, m_texts) {
    m_entries.AddTo(&m_menu, nullptr);
  }

  // Opens the menu as a right click does.
  void Open() {
    m_menu.popup(QPoint(20, 20));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_menu));
  }

  QAction* Item(QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions()) {
      if (action->text() == text) return action;
    }
    ADD_FAILURE() << "no item " << text.toStdString();
    return nullptr;
  }

  static void ClickItem(QMenu& menu, QAction* action) {
    ASSERT_NE(action, nullptr);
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

  Player m_player;
  FakeStationListFiles m_files;
  LanguageTexts m_texts;
  QMenu m_menu;
  ListeningEntries m_entries;
};

TEST_F(ListeningMenuTest, RecordItemFollowsTheRecording) {
  Open();
  ClickItem(m_menu, Item(m_menu, QStringLiteral("Kaydet")));
  EXPECT_EQ(m_player.toggles, 1);
  EXPECT_FALSE(m_menu.isVisible());

  Open();
  ClickItem(m_menu, Item(m_menu, QStringLiteral("Kaydı Durdur")));
  EXPECT_EQ(m_player.toggles, 2);
  EXPECT_FALSE(m_player.recording);
}

TEST_F(ListeningMenuTest, AlarmOpensTheAlarmsBoxOverTheMenusOwner) {
  Open();
  ClickItem(m_menu, Item(m_menu, QStringLiteral("Alarm")));
  EXPECT_EQ(m_player.alarmOwners, std::vector<QWidget*>{nullptr});
}

TEST_F(ListeningMenuTest, NothingToRecordWhileNothingPlays) {
  m_player.playing = false;
  Open();
  QAction* record = Item(m_menu, QStringLiteral("Kaydet"));
  ASSERT_NE(record, nullptr);
  EXPECT_FALSE(record->isEnabled());
  ClickItem(m_menu, record);
  EXPECT_EQ(m_player.toggles, 0);
}

TEST_F(ListeningMenuTest, PauseBecomesPlayWhilePausedAndLiveOnlyWhileBehind) {
  Open();
  EXPECT_FALSE(Item(m_menu, QStringLiteral("Canlı"))->isEnabled());
  ClickItem(m_menu, Item(m_menu, QStringLiteral("Duraklat")));
  EXPECT_EQ(m_player.pauseToggles, 1);

  m_player.paused = true;
  m_player.behindLive = true;
  m_player.canPause = false;
  Open();
  ClickItem(m_menu, Item(m_menu, QStringLiteral("Çal")));
  EXPECT_EQ(m_player.pauseToggles, 2);
  Open();
  ClickItem(m_menu, Item(m_menu, QStringLiteral("Canlı")));
  EXPECT_EQ(m_player.liveJumps, 1);

  // A stream FFmpeg reads by itself (HLS, rtmp, mms) cannot pause.
  m_player.paused = false;
  Open();
  QAction* pause = Item(m_menu, QStringLiteral("Duraklat"));
  ASSERT_NE(pause, nullptr);
  EXPECT_FALSE(pause->isEnabled());
  ClickItem(m_menu, pause);
  EXPECT_EQ(m_player.pauseToggles, 2);
  m_menu.close();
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
    const SleepChoice before = m_player.sleep;
    Open();
    QMenu* sleep = OpenSleepMenu();
    ASSERT_NE(sleep, nullptr);
    ASSERT_EQ(sleep->actions().size(), 6);
    for (QAction* action : sleep->actions()) {
      EXPECT_EQ(action->isChecked(), static_cast<SleepChoice>(action->data().toInt()) == before);
    }
    // Down the list to the item, then Enter.
    QAction* target = Item(*sleep, c.item);
    for (int presses = 0; presses < 8 && sleep->activeAction() != target; ++presses) {
      QTest::keyClick(sleep, Qt::Key_Down);
    }
    ASSERT_EQ(sleep->activeAction(), target);
    QTest::keyClick(sleep, Qt::Key_Return);
    EXPECT_EQ(m_player.sleep, c.choice);
    EXPECT_FALSE(m_menu.isVisible());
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
    m_files.exportFile = c.file;
    Open();
    ClickItem(m_menu, Item(m_menu, QStringLiteral("Favorileri Dışa Aktar")));
  }
  ASSERT_EQ(m_player.exported.size(), 2U);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(m_player.exported[i].first, cases[i].file);
    EXPECT_EQ(m_player.exported[i].second, cases[i].format);
  }
  EXPECT_EQ(m_files.titles.front(), "Favorileri Dışa Aktar");
}

TEST_F(ListeningMenuTest, ImportAndGivingUp) {
  m_files.importFile = "/tmp/stations.asx";
  Open();
  ClickItem(m_menu, Item(m_menu, QStringLiteral("Favorileri İçe Aktar")));
  m_files.importFile.reset();
  m_files.exportFile.reset();
  Open();
  ClickItem(m_menu, Item(m_menu, QStringLiteral("Favorileri İçe Aktar")));
  Open();
  ClickItem(m_menu, Item(m_menu, QStringLiteral("Favorileri Dışa Aktar")));
  EXPECT_EQ(m_player.imported, std::vector<std::string>{"/tmp/stations.asx"});
  EXPECT_TRUE(m_player.exported.empty());
  EXPECT_EQ(m_files.titles.size(), 3U);
}

TEST_F(ListeningMenuTest, TextsOfTheLanguageAtEachOpening) {
  m_texts.SetText("064", "Record");
  m_texts.SetText("070", "Sleep Timer");
  m_texts.SetText("071", "15 minutes");
  Open();
  EXPECT_NE(Item(m_menu, QStringLiteral("Record")), nullptr);
  QAction* sleep = Item(m_menu, QStringLiteral("Sleep Timer"));
  ASSERT_NE(sleep, nullptr);
  EXPECT_EQ(sleep->menu()->actions().front()->text(), QStringLiteral("15 minutes"));
}

}  // namespace
}  // namespace mv
