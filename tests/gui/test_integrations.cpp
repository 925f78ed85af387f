#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include "app/settings_record.h"
#include "gui/window_fixture.h"

namespace mv::testing {
namespace {

using IntegrationsTest = WindowTest;

TEST_F(IntegrationsTest, LinkAddresses) {
  TSettingsRecord record;
  record.StationCode = "abc123";
  WriteSettings(record);
  TfrmMain& window = Show();
  window.sLinkClick();
  window.lWebSayfasiClick();
  window.lRadyoFacebookPaylasClick();
  window.lProgramFacebookPaylasClick();
  const std::vector<std::string> expected = {
      "http://radyo.example",
      "http://radyo.example/web/abc123.htm",
      "http://share.example/sharer.php?u=http://radyo.example/web/abc123.htm",
      "http://share.example/sharer.php?u=http://radyo.example/player/",
  };
  EXPECT_EQ(m_edges.opener.Opened(), expected);
}

TEST_F(IntegrationsTest, StationLinksNeedAStationCode) {
  TfrmMain& window = Show();
  QTest::mouseClick(window.Pages().lWebSayfasi(), Qt::LeftButton);
  QTest::mouseClick(window.Pages().lRadyoFacebookPaylas(), Qt::LeftButton);
  QTest::mouseClick(window.Pages().lProgramFacebookPaylas(), Qt::LeftButton);
  EXPECT_TRUE(m_edges.opener.Opened().empty());
  QTest::mouseClick(window.Bar().sLink(), Qt::LeftButton);
  EXPECT_EQ(m_edges.opener.Opened(), std::vector<std::string>{"http://radyo.example"});
}

TEST_F(IntegrationsTest, AboutBoxOpensAboveTheWindowAndEscapeClosesIt) {
  TfrmMain& window = Show();
  window.move(300, 400);
  QPoint aboutAt;
  bool wasVisible = false;
  QTimer::singleShot(0, [&] {
    aboutAt = m_about->pos();
    wasVisible = m_about->isVisible();
    QTest::keyClick(m_about.get(), Qt::Key_Escape);
  });
  window.lBilgiClick();
  EXPECT_TRUE(wasVisible);
  EXPECT_EQ(aboutAt, QPoint(310, 400 - m_about->height()));
  EXPECT_FALSE(m_about->isVisible());
}

TEST_F(IntegrationsTest, LevelTickRunsTheListeningClock) {
  TfrmMain& window = Show();
  window.tLevel.stop();
  EXPECT_EQ(window.tLevel.interval(), 60);
  m_edges.ticks.Set(0xFFFFF000u);
  window.tLevelTimer();
  EXPECT_EQ(window.Bar().lDinlemeSuresi()->text(), QStringLiteral("00:00:00"));

  FakeStreamScript script;
  script.handle = 7;
  m_audio.ScriptStream("http://127.0.0.1:1/a", script);
  // The sound starts just before the wrap: the start is recorded then.
  OpenOnPlayer("http://127.0.0.1:1/a");
  window.tLevelTimer();
  m_edges.ticks.Advance(5994);
  window.tLevelTimer();
  EXPECT_EQ(window.Bar().lDinlemeSuresi()->text(), QStringLiteral("00:00:06"));
  m_edges.ticks.Advance(3596400 - 5994);
  window.tLevelTimer();
  EXPECT_EQ(window.Bar().lDinlemeSuresi()->text(), QStringLiteral("01:00:00"));

  // Once closing, the tick does nothing.
  window.btnKapatClick();
  m_edges.ticks.Advance(999);
  window.tLevelTimer();
  EXPECT_EQ(window.Bar().lDinlemeSuresi()->text(), QStringLiteral("01:00:00"));
}

}  // namespace
}  // namespace mv::testing
