/*
 * Checks the now-playing line sent to the messenger: published while the stream plays, withdrawn
 * when it does not, when the option is off or when the window closes. ShowStation() empties the
 * record of sent messages, so the counts cover only what a test does after it.
 */
#include <QLabel>

#include "visual_fixture.h"
#include "window/settings_page.h"

namespace mv::testing {
namespace {

using MessengerWindowTest = VisualTest;

TEST_F(MessengerWindowTest, PublishesWhilePlayingAndWithdrawsOtherwise) {
  TfrmMain& window = ShowStation();
  // The stream is not playing yet, so this call withdraws even though its last argument is true.
  // The address loses its scheme and closing slash, and the frequency and city come from the
  // stored station.
  window.MSMCalanSarki("Radyo Deneme", "Şarkı", "http://radyo.example/", true);
  Play();
  window.MSMCalanSarki("Radyo Deneme", "Şarkı", "http://radyo.example/", true);
  // A name too short takes the station line's caption.
  window.Bar().lmsgRadyoAdi()->setText(QStringLiteral("Radyo Hat"));
  // The empty song is replaced by the slogan.
  window.MSMCalanSarki("R", "", "", true);
  ASSERT_EQ(m_messenger.sent.size(), 3u);
  EXPECT_EQ(SentText(0), Withdrawn("Radyo Deneme 95.6 (Ankara)", "Şarkı - radyo.example"));
  EXPECT_EQ(SentText(1), Published("Radyo Deneme 95.6 (Ankara)", "Şarkı - radyo.example"));
  EXPECT_EQ(SentText(2),
            Published("Radyo Hat 95.6 (Ankara)", "Online müzik dinlemenin keyfini yaşayın!.."));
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
  // The line is already withdrawn, so further calls stay silent while the option is off.
  window.MSMCalanSarki("Radyo Deneme", "Şarkı", "", true);
  EXPECT_EQ(m_messenger.sent.size(), 1u);

  PickWithMouse(window.Settings().aMSNSecim(), 0);
  EXPECT_EQ(StoredSettings().MessengerIndex, 0);
  // Switching the option on sends nothing by itself; the next call publishes.
  EXPECT_EQ(m_messenger.sent.size(), 1u);
  window.MSMCalanSarki("Radyo Deneme", "Şarkı", "", true);
  ASSERT_EQ(m_messenger.sent.size(), 2u);
  EXPECT_EQ(SentText(1), Published("Radyo Deneme 95.6 (Ankara)", "Şarkı"));
}

TEST_F(MessengerWindowTest, AnOptionStoredOffWithdrawsAtTheFirstCall) {
  // Index 1 stores the option as off before the window starts.
  TfrmMain& window = ShowStation(1);
  Play();
  window.MSMCalanSarki("Radyo Deneme", "Şarkı", "", true);
  window.MSMCalanSarki("Radyo Deneme", "Şarkı", "", true);
  // Once withdrawn, closing sends nothing more.
  window.close();
  ASSERT_EQ(m_messenger.sent.size(), 1u);
  EXPECT_EQ(SentText(0), Withdrawn("Radyo Deneme 95.6 (Ankara)", "Şarkı"));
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
