/*
 * Runs the main window with the program's own audio engine and movie player against nginx and
 * Icecast servers on the loopback address. The tests follow a station from the moment it is
 * chosen, given as a playlist file or opened over the bus, until it plays or fails. Each test
 * starts its server and writes the settings before it shows the window. Playback starts
 * asynchronously, so its result is awaited with a time limit.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <fstream>
#include <memory>

#include "desktop/mpris_service.h"
#include "gui/desktop/bus_commands.h"
#include "gui/desktop/desktop_window.h"
#include "playback/engine/audio_engine.h"
#include "playback/flash_control_engine.h"
#include "test_servers.h"

namespace mv::testing {
namespace {

using namespace std::chrono_literals;

constexpr char kServiceHost[] = "127.0.0.1:1";

// The player as it runs: the program's audio engine, its movie player, no sound card.
class RealWindow : public ::testing::Test {
 protected:
  RealWindow()
      : m_engine(CreateAudioEngine()),
        m_desktop(
            *m_engine,
            [this] {
              // Ownership passes to the caller of this factory. The raw pointer kept in m_flash
              // only lets the tests look at the player, and must not be used once its owner has
              // destroyed it.
              auto flash = CreateFlashControl(0, kServiceHost);
              m_flash = flash.get();
              return flash;
            },
            kServiceHost) {}

  void WriteSettings(int openLastStation, const std::string& url = {}) {
    TSettingsRecord record;
    record.OpenLastStationIndex = openLastStation;
    record.StationUrl = url;
    m_desktop.WriteSettings(record);
  }

  // Only the playing state counts: a channel that is stalled, paused or stopped gives false, so a
  // wait on this goes on until sound really runs.
  bool StreamPlays() {
    TfrmMain& window = m_desktop.Window();
    return m_engine->ChannelIsActive(window.Player().Stream()) == BASS_ACTIVE_PLAYING;
  }

  // The order of these members matters. m_desktop holds a reference to the engine and its factory
  // writes m_flash, so both come before it; destruction runs backwards, with the window going
  // first and the servers last.
  test::TestServers m_servers;
  std::unique_ptr<AudioLibrary> m_engine;
  FlashControl* m_flash = nullptr;
  DesktopWindow m_desktop;
};

TEST_F(RealWindow, RtmpStationPlaysThenAStreamStationTakesOver) {
  std::string rtmp = m_servers.Start("nginx", {"--rtmp"})["rtmp_url"];
  std::string mp3 = m_servers.Start("icecast", {"--mounts", "mp3"})["urls"]["mp3"];
  WriteSettings(1);
  TfrmMain& window = m_desktop.Show();
  // Set by hand, so that the check of this label below proves that starting the RTMP station
  // changes it.
  window.Bar().lKbps()->setText("128 kbps - mp3");
  const std::vector<TestStation> stations{{"Radyo RTMP", rtmp}, {"Radyo MP3", mp3}};

  m_desktop.Choose(stations, 0);
  // The choice returns at once; FFmpeg's handshake ends on the player's own thread.
  ASSERT_TRUE(m_desktop.WaitFor([&] { return window.LevelTimer().isActive(); }, 15s));
  EXPECT_EQ(m_flash->FlashVars(), "file=" + rtmp + "&autostart=true");
  EXPECT_EQ(m_flash->Movie(), "http://127.0.0.1:1/rtmpplayer.swf");
  EXPECT_TRUE(m_flash->IsPlaying());
  EXPECT_EQ(m_desktop.Mpris().PlayerState().status, MprisStatus::kPlaying);
  EXPECT_EQ(window.Bar().lKbps()->text(), "");
  EXPECT_EQ(window.Bar().PaintFrame()->x(), -100);
  EXPECT_EQ(m_desktop.StoredSettings().StationUrl, rtmp);
  EXPECT_TRUE(window.Clock().StartTick().has_value());
  EXPECT_TRUE(window.LevelTimer().isActive());

  m_desktop.Choose(stations, 1);
  // Checked without waiting: the movie player must have stopped by the time Choose returns, while
  // the new stream may take up to 15 s.
  EXPECT_EQ(m_flash->Movie(), kStopMovie);
  EXPECT_FALSE(m_flash->IsPlaying());
  EXPECT_TRUE(m_desktop.WaitFor([&] { return StreamPlays(); }, 15s));
  EXPECT_EQ(m_desktop.StoredSettings().StationUrl, mp3);
}

TEST_F(RealWindow, CapitalisedRtmpGoesToTheAudioLibraryAndFails) {
  std::string rtmp = m_servers.Start("nginx", {"--rtmp"})["rtmp_url"];
  WriteSettings(1);
  m_desktop.Show();
  m_desktop.Choose({{"Radyo", "RTMP" + rtmp.substr(4)}}, 0);
  EXPECT_TRUE(m_desktop.WaitFor([&] { return m_desktop.StationLine() == "Servis Yok"; }, 15s));
  EXPECT_FALSE(m_flash->IsPlaying());
  // BASS uses 0 for "no stream", so a failed opening must leave no handle behind.
  EXPECT_EQ(m_desktop.Window().Player().Stream(), 0u);
}

TEST_F(RealWindow, PlaylistFileAsTheFirstArgumentPlaysItsStream) {
  std::string mp3 = m_servers.Start("icecast", {"--mounts", "mp3"})["urls"]["mp3"];
  WriteSettings(0);
  std::string playlist = m_desktop.DataFile("Radyo Listesi.pls");
  // The temporary ofstream closes at the end of the statement, so the playlist is complete on disk
  // before Show is given its path.
  std::ofstream(playlist) << "[playlist]\nNumberOfEntries=1\nFile1=" << mp3
                          << "\nTitle1=Radyo Dosya\nLength1=-1\nVersion=2\n";
  m_desktop.Show({playlist});
  EXPECT_TRUE(m_desktop.WaitFor([&] { return StreamPlays(); }, 15s));
  EXPECT_EQ(m_desktop.Window().Station().StationUrl, mp3);
  EXPECT_EQ(m_desktop.StationLine(), "Radyo Dosya");
}

TEST_F(RealWindow, MediaInterfaceOpensAnAddressAndFollowsItsTitles) {
  std::string mp3 = m_servers.Start("icecast", {"--mounts", "mp3"})["urls"]["mp3"];
  WriteSettings(1);
  TfrmMain& window = m_desktop.Show();
  static_cast<void>(window);
  MprisService mpris(m_desktop.Mpris());
  ASSERT_TRUE(mpris.Registered());
  const QString player = QStringLiteral("org.mpris.MediaPlayer2.Player");
  EXPECT_EQ(PlayerProperty(player, "PlaybackStatus"), R"(["Stopped"])");

  RunWhileServing(
      "gdbus", {"call", "--session", "--dest", kMprisServiceName, "--object-path", kMprisObjectPath,
                "--method", player + ".OpenUri", QString::fromStdString(mp3)});
  EXPECT_TRUE(ServeUntil(
      [&] { return PlayerProperty(player, "PlaybackStatus") == R"(["Playing"])"; }, 15s));
  // Asks for the property anew on each call, so that the wait below can see a title change. The
  // answer is a JSON array whose first element is the map, and each entry of the map keeps its
  // value under "data".
  auto metadata = [&](const char* key) {
    QJsonObject object =
        QJsonDocument::fromJson(PlayerProperty(player, "Metadata").toUtf8()).array()[0].toObject();
    return object.value(key).toObject().value("data");
  };
  EXPECT_EQ(metadata("xesam:url").toString().toStdString(), mp3);
  // The station, named after its address, is the album.
  EXPECT_EQ(metadata("xesam:album").toString().toStdString(), mp3);

  // One text goes in and two fields come out: the part before " - " is expected as the artist, in
  // a list of one, and the part after it as the title.
  m_servers.SetTitle("mp3", "Sanatçı - Şarkı");
  EXPECT_TRUE(ServeUntil([&] { return metadata("xesam:title").toString() == QStringLiteral("Şarkı"); },
                         20s))
      << metadata("xesam:title").toString().toStdString();
  EXPECT_EQ(metadata("xesam:artist").toArray(), QJsonArray{QStringLiteral("Sanatçı")});
}

}  // namespace
}  // namespace mv::testing
