// "Çalarken uykuya geçme" in the real window: while a station is heard the machine is kept
// awake through logind (a fake one on a private system bus), and let go when playback stops or
// pauses, or when the user switches it off on the settings page.

#include <QCoreApplication>
#include <QTest>
#include <chrono>
#include <optional>

#include "app/config.h"
#include "bus_commands.h"
#include "desktop/keep_awake.h"
#include "fake_logind.h"
#include "gui/window_fixture.h"
#include "window/settings_page.h"

namespace mv::testing {
namespace {

using std::chrono::seconds;

class KeepAwakeTest : public WindowTest {
 protected:
  KeepAwakeTest() {
    // As the program wires it: the listener beside the window, switched by the settings page.
    m_addServices = [this](MainWindowServices& services) {
      m_keepAwake.emplace(m_wired->player, m_config.keepAwake);
      services.keepAwake = [this](bool on) { m_keepAwake->SetWanted(on); };
    };
    FakeStreamScript script;
    script.handle = 7;
    m_audio.ScriptStream("http://127.0.0.1:1/a", script);
  }
  ~KeepAwakeTest() override {
    m_window.reset();
    m_keepAwake.reset();
  }

  // The station plays: it is heard once the player notices.
  void Play() {
    OpenOnPlayer("http://127.0.0.1:1/a");
    m_audio.SetActive(7, BASS_ACTIVE_PLAYING);
    m_window->Player().Tick();
    ASSERT_EQ(m_window->Player().Snapshot().state, PlayerState::kPlaying);
  }
  // Whether the n-th inhibitor logind handed out is held, once the bus has carried the calls.
  bool Held(std::size_t n) {
    ServeUntil([&] { return m_logind.Calls().size() > n; }, seconds(5));
    return m_logind.Calls().size() > n && m_logind.Held(n);
  }
  bool LetGo(std::size_t n) {
    return ServeUntil([&] { return !m_logind.Held(n); }, seconds(5));
  }

  FakeLogind m_logind{FakeLogind::Answer::kDescriptor};
  std::optional<KeepAwake> m_keepAwake;
};

TEST_F(KeepAwakeTest, AStationHeardKeepsTheMachineAwakeUntilItStopsOrPauses) {
  ASSERT_TRUE(m_logind.Registered());
  TfrmMain& window = Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(window.Settings().aUykuyaGecme()->currentIndex(), kYes) << "on by default";
  ServeUntil([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_TRUE(m_logind.Calls().empty()) << "nothing plays yet";

  Play();
  EXPECT_TRUE(Held(0));
  EXPECT_EQ(m_logind.Calls()[0][0], QStringLiteral("sleep:idle"));
  // The spectrum box is the stop key.
  QTest::mouseClick(window.Bar().PaintFrame(), Qt::LeftButton);
  EXPECT_EQ(window.Player().Snapshot().state, PlayerState::kStopped);
  EXPECT_TRUE(LetGo(0));

  Play();
  EXPECT_TRUE(Held(1));
  window.Player().TogglePause();
  ASSERT_EQ(window.Player().Snapshot().state, PlayerState::kPaused);
  EXPECT_TRUE(LetGo(1));
}

TEST_F(KeepAwakeTest, SwitchedOffOnTheSettingsPageItLetsGoAndStaysOff) {
  ASSERT_TRUE(m_logind.Registered());
  TfrmMain& window = Show();
  Play();
  ASSERT_TRUE(Held(0));

  PickWithMouse(window.Settings().aUykuyaGecme(), kNo);
  EXPECT_TRUE(LetGo(0));
  EXPECT_FALSE(LoadConfig(DataFile("melodivanta.ini")).keepAwake) << "kept in the ini";
  QTest::mouseClick(window.Bar().PaintFrame(), Qt::LeftButton);
  Play();
  ServeUntil([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_EQ(m_logind.Calls().size(), 1U) << "off: nothing asked while playing";

  PickWithKeyboard(window.Settings().aUykuyaGecme(), kYes);
  EXPECT_TRUE(Held(1)) << "on again while a station plays";
  EXPECT_TRUE(LoadConfig(DataFile("melodivanta.ini")).keepAwake);
}

}  // namespace
}  // namespace mv::testing
