/*
 * Checks which station addresses go to the window's Flash movie player and which to the audio
 * library, and what the window shows in either case. The factory passed to a desktop makes a fake
 * player when the window is shown and leaves a pointer to it in m_flash, so Start comes before any
 * use of that pointer. A test then scripts the fake with SetPlays, chooses a station and compares
 * the recorded calls. Results that come through the opening worker are awaited with WaitFor; those
 * of the movie player are read straight after Choose.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QSlider>
#include <QTest>
#include <memory>

#include "desktop_window.h"
#include "fakes/fake_audio_library.h"
#include "fakes/flash_control_fake.h"
#include "window/click_label.h"

namespace mv::testing {
namespace {

using Calls = std::vector<std::string>;

constexpr char kPlayer[] = "http://radyo.example/rtmpplayer.swf";
constexpr char kNoService[] = "Servis Yok";

class FlashWindow : public ::testing::Test {
 protected:
  FlashWindow()
      : m_desktop(m_audio, [this] {
          auto flash = std::make_unique<FakeFlashControl>();
          // The unique_ptr passes to the window's side, so m_flash merely observes the fake and
          // owns nothing.
          m_flash = flash.get();
          return flash;
        }) {}

  TfrmMain& Start() {
    TSettingsRecord record;
    // The restored window further down uses 0 and has its stored station opened at start; with 1
    // the tests choose the station themselves.
    record.OpenLastStationIndex = 1;
    m_desktop.WriteSettings(record);
    TfrmMain& window = m_desktop.Show();
    // Planted text: a Flash start clears it, so a test can tell from an empty label that the start
    // went through.
    window.Bar().lKbps()->setText("128 kbps - mp3");
    return window;
  }

  FakeAudioLibrary m_audio;
  FakeFlashControl* m_flash = nullptr;
  // Declared after m_audio, which it holds by reference, so that it is destroyed first.
  DesktopWindow m_desktop;
};

TEST_F(FlashWindow, MadeWithTheWindowAsAOnePixelChildAndEndedWhenItCloses) {
  TfrmMain& window = Start();
  ASSERT_NE(window.FlashPlayer(), nullptr);
  QWidget* host = nullptr;
  for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->objectName().startsWith("Flash")) host = child;
  }
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->geometry(), QRect(1, 1, 1, 1));
  // Closing ends the player while the window object itself lives on, which is why it can still be
  // asked.
  window.close();
  EXPECT_EQ(window.FlashPlayer(), nullptr);
}

// The station's address is not loaded as a movie: it travels in FlashVars, which are set before
// the player movie is loaded and played.
TEST_F(FlashWindow, RtmpStationStartsThroughThePlayerMovie) {
  TfrmMain& window = Start();
  m_flash->SetPlays(true);
  const std::string address = "rtmp://server/app/stream?a=1&b=ş";
  m_desktop.Choose({{"Radyo RTMP", address}}, 0);

  EXPECT_EQ(m_flash->Calls(), (Calls{"FlashVars file=" + address + "&autostart=true",
                                     std::string("Movie ") + kPlayer, "Play"}));
  EXPECT_EQ(window.Bar().lKbps()->text(), "");
  // At x = -100 the spectrum box lies outside the visible part of the bar.
  EXPECT_EQ(window.Bar().PaintFrame()->x(), -100);
  EXPECT_EQ(m_desktop.StoredSettings().StationUrl, address);
  EXPECT_TRUE(window.Clock().StartTick().has_value());
  EXPECT_TRUE(window.LevelTimer().isActive());
  EXPECT_TRUE(window.WatchdogTimer().isActive());
  EXPECT_EQ(window.OpenedAddress(), "rtmp://server/app/stream?a=1&b=ş");
  EXPECT_EQ(m_desktop.StationLine(), "Radyo RTMP");
  EXPECT_EQ(m_desktop.Mpris().PlayerState().status, MprisStatus::kPlaying);
  for (const std::string& call : m_audio.Calls()) {
    EXPECT_FALSE(call.starts_with("StreamCreateURL")) << call;
  }
}

TEST_F(FlashWindow, WhatEachFlashAddressLoads) {
  struct Case {
    std::string address;
    bool plays;
    Calls calls;
    bool started;  // the info line, spectrum, settings, clock and level tick
    // Follows "rtmp" in the address, not success: the third case does not play and still has the
    // watchdog running, while the first one plays and has none.
    bool watchdog;
  } cases[] = {
      {"http://h/Movie.swf", true, {"Movie http://h/Movie.swf", "Play"}, false, false},
      {"http://h/p.swf?file=rtmp://x/y",
       true,
       {"Movie http://h/p.swf?file=rtmp://x/y", "Play", "Stop",
        "FlashVars file=http://h/p.swf?file=rtmp://x/y&autostart=true",
        std::string("Movie ") + kPlayer, "Play"},
       true,
       true},
      {"rtmp://down/app/s",
       false,
       {"FlashVars file=rtmp://down/app/s&autostart=true", std::string("Movie ") + kPlayer, "Play"},
       false,
       true},
  };
  for (const Case& c : cases) {
    // A desktop for each case starts with a fresh data folder and an empty call list; its factory
    // points m_flash at the new fake.
    DesktopWindow desktop(m_audio, [this] {
      auto flash = std::make_unique<FakeFlashControl>();
      m_flash = flash.get();
      return flash;
    });
    TSettingsRecord record;
    record.OpenLastStationIndex = 1;
    desktop.WriteSettings(record);
    TfrmMain& window = desktop.Show();
    window.Bar().lKbps()->setText("128 kbps - mp3");
    m_flash->SetPlays(c.plays);
    desktop.Choose({{"Radyo", c.address}}, 0);
    EXPECT_EQ(m_flash->Calls(), c.calls) << c.address;
    EXPECT_EQ(window.Bar().lKbps()->text().isEmpty(), c.started) << c.address;
    EXPECT_EQ(window.Bar().PaintFrame()->x() == -100, c.started) << c.address;
    // The address is stored on a successful start alone, so the field stays empty in the cases
    // that are not started.
    EXPECT_EQ(desktop.StoredSettings().StationUrl.empty(), !c.started) << c.address;
    EXPECT_EQ(window.LevelTimer().isActive(), c.started) << c.address;
    EXPECT_EQ(window.WatchdogTimer().isActive(), c.watchdog) << c.address;
  }
}

TEST_F(FlashWindow, StreamStationAfterAFlashOneEndsTheMovieFirst) {
  Start();
  m_flash->SetPlays(true);
  std::string movieWhenOpened;
  FakeStreamScript stream;
  stream.handle = 9;
  // Runs inside the scripted stream creation and so records the movie loaded at that very moment;
  // looking after the wait could not show that the movie ended before the stream opened.
  stream.duringCreate = [&] { movieWhenOpened = m_flash->Movie(); };
  m_audio.ScriptStream("http://127.0.0.1:1/stream", stream);
  m_desktop.Choose({{"Flash", "rtmp://server/app/s"}, {"Stream", "http://127.0.0.1:1/stream"}}, 0);
  m_desktop.Choose({{"Flash", "rtmp://server/app/s"}, {"Stream", "http://127.0.0.1:1/stream"}}, 1);
  ASSERT_TRUE(
      m_desktop.WaitFor([&] { return !movieWhenOpened.empty(); }, std::chrono::seconds(10)));
  EXPECT_EQ(movieWhenOpened, kStopMovie);
  EXPECT_FALSE(m_flash->IsPlaying());
}

TEST_F(FlashWindow, AddressesTheFlashPlayerDoesNotTakeGoToTheAudioLibrary) {
  // The audio library plays no RTMP: the creation fails and the line says so.
  Start();
  // The Flash rule is case-sensitive: "RTMP" in capitals does not match it.
  m_desktop.Choose({{"Radyo", "RTMP://server/app/s"}}, 0);
  EXPECT_TRUE(m_desktop.WaitFor([&] { return m_desktop.StationLine() == kNoService; },
                                std::chrono::seconds(10)));
  EXPECT_TRUE(m_flash->Calls().empty());

  // The second way past the Flash player: a lower-case rtmp address that is reopened from the
  // settings at start-up instead of being chosen. From here on m_flash points to the fake of this
  // second desktop.
  DesktopWindow restored(m_audio, [this] {
    auto flash = std::make_unique<FakeFlashControl>();
    m_flash = flash.get();
    return flash;
  });
  TSettingsRecord record;
  record.StationName = "Radyo";
  record.StationUrl = "rtmp://server/app/s";
  record.OpenLastStationIndex = 0;
  restored.WriteSettings(record);
  TfrmMain& window = restored.Show();
  auto asked = [&] {
    for (const std::string& call : m_audio.Calls()) {
      // The space at the end closes the address, so a longer one with the same beginning does not
      // count.
      if (call.starts_with("StreamCreateURL rtmp://server/app/s ")) return true;
    }
    return false;
  };
  // Having no running workers is also true before the opening begins, so the recorded call is
  // required as well.
  ASSERT_TRUE(restored.WaitFor([&] { return asked() && window.Player().RunningWorkers() == 0; },
                               std::chrono::seconds(10)));
  EXPECT_TRUE(m_flash->Calls().empty());
  EXPECT_EQ(window.Player().Stream(), 0u);
  EXPECT_FALSE(window.LevelTimer().isActive());
  // The station line keeps the name of a station whose address holds "rtmp".
  EXPECT_EQ(restored.StationLine(), "Radyo");
}

TEST_F(FlashWindow, MovieInCapitalsReachesThePlayerThroughTheOpeningWorker) {
  Start();
  m_desktop.Choose({{"Radyo", "http://h/MOVIE.SWF"}}, 0);
  // In capitals the extension is not recognised at once, so the two calls arrive later than Choose
  // and have to be awaited.
  EXPECT_TRUE(
      m_desktop.WaitFor([&] { return m_flash->Calls().size() == 2; }, std::chrono::seconds(10)));
  EXPECT_EQ(m_flash->Calls(), (Calls{"Movie http://h/MOVIE.SWF", "Play"}));
  for (const std::string& call : m_audio.Calls()) {
    EXPECT_FALSE(call.starts_with("StreamCreateURL")) << call;
  }
}

TEST_F(FlashWindow, StationLineKeepsTheFlashStationsName) {
  TfrmMain& window = Start();
  m_flash->SetPlays(true);
  m_desktop.Choose({{"Radyo RTMP", "rtmp://server/app/s"}}, 0);
  // Neither the player's heartbeat nor the watchdog puts anything else there.
  window.Player().Tick();
  window.TimerKontrolTimer();
  // The condition never holds, so the loop spins for the full 50 ms and lets late messages reach
  // the line.
  m_desktop.WaitFor([] { return false; }, std::chrono::milliseconds(50));
  EXPECT_EQ(m_desktop.StationLine(), "Radyo RTMP");
}

TEST_F(FlashWindow, AnRtmpStationWithoutSoundSaysSoAndTheFlashRuleLeavesIt) {
  TfrmMain& window = Start();
  m_flash->SetPlays(false);
  m_desktop.Choose({{"Radyo RTMP", "rtmp://down/app/s"}}, 0);
  EXPECT_EQ(m_desktop.StationLine(), kNoService);
  QEvent event(QEvent::User);
  // sendEvent delivers before it returns, so the line can be compared right away.
  QCoreApplication::sendEvent(&window, &event);
  EXPECT_EQ(m_desktop.StationLine(), kNoService);
  EXPECT_EQ(window.Player().Snapshot().state, PlayerState::kFailed);
  EXPECT_EQ(m_desktop.Mpris().PlayerState().status, MprisStatus::kStopped);
}

TEST_F(FlashWindow, TheVolumeBarAndMuteActOnAnRtmpStation) {
  TfrmMain& window = Start();
  m_flash->SetPlays(true);
  m_desktop.Choose({{"Radyo RTMP", "rtmp://server/app/s"}}, 0);
  // The bar counts in percent, so 30 becomes 0.30. Muting sets the movie's volume to 0, and the
  // second button brings back the 0.30 from before.
  window.Bar().sndBar()->setValue(30);
  EXPECT_FLOAT_EQ(m_flash->Volume(), 0.30f);
  QTest::mouseClick(window.Bar().btnSesAcik(), Qt::LeftButton);
  EXPECT_EQ(m_flash->Volume(), 0.0f);
  QTest::mouseClick(window.Bar().btnSesKapali(), Qt::LeftButton);
  EXPECT_FLOAT_EQ(m_flash->Volume(), 0.30f);
}

}  // namespace
}  // namespace mv::testing
