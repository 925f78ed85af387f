/*
 * Checks when a song line goes to the messenger as published and when as withdrawn. ShowStation()
 * keeps the count of messages sent during opening in m_sentAtStart and clears the list, so index 0
 * is the first message the test itself causes.
 */
#include <QLabel>

#include "visual_fixture.h"
#include "window/settings_page.h"

namespace mv::testing {
namespace {

using MessengerWindowTest = VisualTest;

TEST_F(MessengerWindowTest, PublishesWhilePlayingAndWithdrawsOtherwise) {
  ShowStation();
  Title("Şarkı");
  Play();
  Title("Türkü");
  // Three steps give two messages: Play() alone sends nothing, and the title after it is the first
  // one published.
  ASSERT_EQ(m_messenger.sent.size(), 2u);
  EXPECT_EQ(SentText(0), Withdrawn("Radyo Deneme 95.6 (Ankara)", "Şarkı - www.radyodeneme.example"));
  EXPECT_EQ(SentText(1), Published("Radyo Deneme 95.6 (Ankara)", "Türkü - www.radyodeneme.example"));
  EXPECT_EQ(m_messenger.sent[0].dataCode, 1351u);
}

TEST_F(MessengerWindowTest, TheOptionOffWithdrawsOnceAndOnResumes) {
  TfrmMain& window = ShowStation();
  Play();
  PickWithMouse(window.Settings().aMSNSecim(), 1);
  EXPECT_EQ(StoredSettings().MessengerIndex, 1);
  ASSERT_EQ(m_messenger.sent.size(), 1u);
  EXPECT_EQ(SentText(0),
            Withdrawn("Radyo Deneme 95.6 (Ankara)", "Online müzik dinlemenin keyfini yaşayın!.."));
  Title("Şarkı");
  // While the option is off a new title sends nothing, so the count stays at the one withdrawal.
  EXPECT_EQ(m_messenger.sent.size(), 1u);

  PickWithMouse(window.Settings().aMSNSecim(), 0);
  EXPECT_EQ(StoredSettings().MessengerIndex, 0);
  // Turning the option on again sends nothing by itself; the next title does.
  EXPECT_EQ(m_messenger.sent.size(), 1u);
  Title("Türkü");
  ASSERT_EQ(m_messenger.sent.size(), 2u);
  EXPECT_EQ(SentText(1), Published("Radyo Deneme 95.6 (Ankara)", "Türkü - www.radyodeneme.example"));
}

TEST_F(MessengerWindowTest, AnOptionStoredOffWithdrawsOnceAtTheStart) {
  TfrmMain& window = ShowStation(1);
  EXPECT_EQ(m_sentAtStart, 1u);
  Play();
  Title("Şarkı");
  // Once withdrawn, closing sends nothing more.
  window.close();
  EXPECT_TRUE(m_messenger.sent.empty());
}

TEST_F(MessengerWindowTest, ClosingTheWindowWithdrawsTheLine) {
  TfrmMain& window = ShowStation();
  Play();
  window.close();
  ASSERT_EQ(m_messenger.sent.size(), 1u);
  EXPECT_EQ(SentText(0),
            Withdrawn("Radyo Deneme 95.6 (Ankara)", "Online müzik dinlemenin keyfini yaşayın!.."));
}

}  // namespace
}  // namespace mv::testing
