/*
 * Tests the calls the media interface makes on the main window: reading its state, stopping,
 * setting the volume and opening an address. Stream stations run against a scripted audio library
 * and need WaitFor, because they start through a worker. RTMP stations go to the fake movie player
 * and can be checked at once. The window is opened by each test itself, after the constructor has
 * written the settings.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QSlider>
#include <memory>

#include "desktop_window.h"
#include "fakes/fake_audio_library.h"
#include "fakes/flash_control_fake.h"

namespace mv::testing {
namespace {

// The window as the media interface sees it, with a scripted audio library.
class WindowPlayer : public ::testing::Test {
 protected:
  WindowPlayer()
      : m_desktop(m_audio, [this] {
          auto flash = std::make_unique<FakeFlashControl>();
          m_flash = flash.get();
          return flash;
        }) {
    TSettingsRecord record;
    // Keeps the start-up from opening a station, so what plays is the test's choice.
    record.OpenLastStationIndex = 1;
    m_desktop.WriteSettings(record);
  }

  FakeAudioLibrary m_audio;
  FakeFlashControl* m_flash = nullptr;
  DesktopWindow m_desktop;
};

TEST_F(WindowPlayer, StateFollowsTheLinesTheBarAndWhatPlays) {
  TfrmMain& window = m_desktop.Show();
  FakeStreamScript stream;
  stream.handle = 5;
  m_audio.ScriptStream("http://127.0.0.1:1/s", stream);
  m_desktop.Choose({{"Radyo A", "http://127.0.0.1:1/s"}}, 0);
  ASSERT_TRUE(
      m_desktop.WaitFor([&] { return window.PlayerState().playing; }, std::chrono::seconds(10)));
  // Stands in for a title sent by the station.
  window.PlaybackStatusMessage({kStatusTitle, std::string("Artist - Song")});
  window.Bar().sndBar()->setValue(40);
  MprisState state = window.PlayerState();
  EXPECT_EQ(state.title, "Artist - Song");
  EXPECT_EQ(state.artist, "Radyo A");
  EXPECT_EQ(state.url, "http://127.0.0.1:1/s");
  // The bar's 40 is reported as 0.4.
  EXPECT_DOUBLE_EQ(state.volume, 0.4);

  window.StopPlayback();
  EXPECT_FALSE(window.PlayerState().playing);

  // The same state and stop have to work for a movie, which has no stream in the audio library.
  m_flash->SetPlays(true);
  m_desktop.Choose({{"Radyo F", "rtmp://h/live/s"}}, 0);
  EXPECT_TRUE(window.PlayerState().playing);
  window.StopPlayback();
  EXPECT_EQ(m_flash->Movie(), kStopMovie);
  EXPECT_FALSE(window.PlayerState().playing);
}

TEST_F(WindowPlayer, VolumeMovesTheBarAndTheBarTheLibrary) {
  TfrmMain& window = m_desktop.Show();
  window.SetPlayerVolume(0.73);
  // The volume passes through the bar: 0.73 sets it to 73, which gives the library 0.73.
  EXPECT_EQ(window.Bar().sndBar()->value(), 73);
  EXPECT_FLOAT_EQ(m_audio.GetVolume(), 0.73f);
}

TEST_F(WindowPlayer, OpenedAddressPlaysAsAnOwnStationNamedAfterIt) {
  TfrmMain& window = m_desktop.Show();
  int changes = 0;
  window.SetChangeListener([&] { ++changes; });
  const std::string uri = "http://127.0.0.1:1/other.mp3";
  window.OpenAddress(uri);
  EXPECT_EQ(window.Station().StationName, uri);
  EXPECT_EQ(window.Station().StationUrl, uri);
  // The address brings no web page, so the service host given to DesktopWindow stands there.
  EXPECT_EQ(window.Station().StationWeb, "radyo.example");
  EXPECT_TRUE(m_desktop.WaitFor(
      [&] {
        for (const std::string& call : m_audio.Calls()) {
          // The space after the address makes sure the whole address matched, not just the start
          // of a longer one.
          if (call.starts_with("StreamCreateURL " + uri + " ")) return true;
        }
        return false;
      },
      std::chrono::seconds(10)));
  EXPECT_GT(changes, 0);

  m_flash->SetPlays(true);
  // A second address replaces the first without the window being opened again.
  window.OpenAddress("rtmp://h/live/s");
  EXPECT_EQ(m_flash->FlashVars(), "file=rtmp://h/live/s&autostart=true");
  EXPECT_TRUE(window.PlayerState().playing);
}

}  // namespace
}  // namespace mv::testing
