// The slow republish after a change of language sends the song line the window shows.

#include <QLabel>

#include "visual_fixture.h"
#include "window/player_bar.h"
#include "window/settings_page.h"

namespace mv::testing {
namespace {

using RepublishTest = VisualTest;

TEST_F(RepublishTest, AfterALanguageChangeTheRepublishReadsTheSongLine) {
  WriteLanguage("English.lng", "[LangOptions]\n001=Enjoy listening to music online!..\n");
  TfrmMain& window = ShowStation();
  Play();
  Title("Sanatçı - Şarkı");
  PickWithMouse(window.Settings().aDilSecim(), QStringLiteral("English"));
  // The expected text is read from the label after the language change, so the message is held to
  // what the window shows, not to a fixed wording.
  const std::string songLine = window.Bar().lmsgCalanSarki()->text().toStdString();
  ASSERT_FALSE(songLine.empty());
  m_messenger.sent.clear();
  constexpr int kTicksPerCycle = RadioPlayer::kSlowCycleMs / RadioPlayer::kTickMs + 1;
  // The loop ends at the first message, so the tick count is only an upper bound; the size check
  // then proves that this tick sent exactly one.
  for (int i = 0; i < kTicksPerCycle && m_messenger.sent.empty(); ++i) window.Player().Tick();
  ASSERT_EQ(m_messenger.sent.size(), 1u);
  EXPECT_EQ(SentText(0), Published("Radyo Deneme 95.6 (Ankara)", songLine + " - radyo.example"));
}

}  // namespace
}  // namespace mv::testing
