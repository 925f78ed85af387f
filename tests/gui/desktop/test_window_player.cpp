/*
 * Drives a complete desktop window through its media player interface, in some tests by calling
 * MprisPlayer directly and in others over the session bus, with a scripted audio library in place
 * of real sound. Tests of a stream show the window, script an address and then choose the station;
 * the scripted handle afterwards names that stream for tags, syncs and state checks. Results that
 * arrive later are polled under a ten second limit. The bus tests also create an MprisService,
 * which must exist before a property is read or a method called.
 */
#include <gtest/gtest.h>

#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSlider>
#include <QTest>
#include <QUrl>
#include <memory>

#include "bus_commands.h"
#include "catalogue/scrambler.h"
#include "catalogue/station_record.h"
#include "desktop/mpris_service.h"
#include "desktop_window.h"
#include "window/tray_menu.h"
#include "fakes/fake_audio_library.h"
#include "fakes/flash_control_fake.h"

namespace mv::testing {
namespace {

// The window as the media interface sees it, with a scripted audio library.
class WindowPlayer : public ::testing::Test {
 protected:
  // The factory gives the window its flash control and keeps a plain pointer to the same fake, so
  // a test can script it after ownership has moved away.
  WindowPlayer()
      : m_desktop(m_audio, [this] {
          auto flash = std::make_unique<FakeFlashControl>();
          m_flash = flash.get();
          return flash;
        }) {
    TSettingsRecord record;
    record.OpenLastStationIndex = 1;
    m_desktop.WriteSettings(record);
  }

  // Order matters: the window is built from the audio fake and its factory writes m_flash, so both
  // stand before m_desktop, which is built last and destroyed first.
  FakeAudioLibrary m_audio;
  FakeFlashControl* m_flash = nullptr;
  DesktopWindow m_desktop;
};

TEST_F(WindowPlayer, StateFollowsTheLinesTheBarAndWhatPlays) {
  TfrmMain& window = m_desktop.Show();
  MprisPlayer& mpris = m_desktop.Mpris();
  auto status = [&] { return mpris.PlayerState().status; };
  FakeStreamScript stream;
  stream.handle = 5;
  m_audio.ScriptStream("http://127.0.0.1:1/s", stream);
  m_desktop.Choose({{"Radyo A", "http://127.0.0.1:1/s"}}, 0);
  ASSERT_TRUE(m_desktop.WaitFor([&] { return status() == MprisStatus::kPlaying; },
                                std::chrono::seconds(10)));
  // The sync only signals that metadata has changed, so the new tags must be in place before it
  // fires. "Artist - Song" should then arrive as artist "Artist" and title "Song".
  m_audio.SetTags(5, BASS_TAG_META, {"StreamTitle='Artist - Song';"});
  m_audio.FireSync(5, BASS_SYNC_META);
  // A click a third of the way along the bar sets some lower volume; the checks compare with the
  // value the bar took, divided by 100, instead of a fixed number.
  QTest::mouseClick(window.Bar().sndBar(), Qt::LeftButton, {},
                    QPoint(window.Bar().sndBar()->width() / 3, window.Bar().sndBar()->height() / 2));
  ASSERT_TRUE(m_desktop.WaitFor([&] { return mpris.PlayerState().title == "Song"; },
                                std::chrono::seconds(10)));
  MprisState state = mpris.PlayerState();
  EXPECT_EQ(state.artist, "Artist");
  EXPECT_EQ(state.album, "Radyo A");
  EXPECT_EQ(state.url, "http://127.0.0.1:1/s");
  EXPECT_DOUBLE_EQ(state.volume, window.Bar().sndBar()->value() / 100.0);
  EXPECT_LT(state.volume, 1.0);

  mpris.StopPlayback();
  EXPECT_EQ(status(), MprisStatus::kStopped);

  // An rtmp address plays in the flash control, not the audio library, so the fake is told to play
  // before the station is chosen.
  m_flash->SetPlays(true);
  m_desktop.Choose({{"Radyo F", "rtmp://h/live/s"}}, 0);
  ASSERT_TRUE(m_desktop.WaitFor([&] { return status() == MprisStatus::kPlaying; },
                                std::chrono::seconds(10)));
  mpris.StopPlayback();
  EXPECT_EQ(m_flash->Movie(), kStopMovie);
  EXPECT_EQ(status(), MprisStatus::kStopped);
}

// What a desktop media widget reads over the bus: the song split into title and artist, the
// station as the album, and the station's logo as a PNG picture, even when the station's own is
// an icon file; a title without an artist is the title alone.
TEST_F(WindowPlayer, TheDesktopReadsTheSplitSongAndTheStationsLogo) {
  m_desktop.Show();
  MprisService service(m_desktop.Mpris());
  ASSERT_TRUE(service.Registered());
  // One solid colour survives resizing and conversion, so the centre pixel of the published
  // picture can be compared with it whatever size the PNG has.
  QImage green(48, 48, QImage::Format_ARGB32);
  green.fill(QColor(0, 200, 0));
  const std::string icon = m_desktop.DataFile("logo.ico");
  ASSERT_TRUE(green.save(QString::fromStdString(icon), "ICO"));
  m_desktop.Wired().logoSource->Have("http://logos.example/a.ico", icon);
  FakeStreamScript stream;
  stream.handle = 5;
  m_audio.ScriptStream("http://127.0.0.1:1/s", stream);
  m_desktop.Choose({{"Radyo A", "http://127.0.0.1:1/s", "http://logos.example/a.ico"}}, 0);
  m_audio.SetTags(5, BASS_TAG_META, {"StreamTitle='Sezen Aksu - Gidiyorum';"});
  m_audio.FireSync(5, BASS_SYNC_META);

  const QString player = QStringLiteral("org.mpris.MediaPlayer2.Player");
  QJsonObject metadata;
  // Each metadata entry is a JSON object with its value under "data". A key not yet published
  // gives an undefined value, which reads as an empty string, so polling early does no harm.
  auto data = [&](const char* key) { return metadata.value(key).toObject().value("data"); };
  auto read = [&] {
    metadata =
        QJsonDocument::fromJson(PlayerProperty(player, "Metadata").toUtf8()).array()[0].toObject();
  };
  // Title and picture are awaited together because nothing here fixes which is published first; on
  // a timeout the last metadata read is printed.
  ASSERT_TRUE(ServeUntil(
      [&] {
        read();
        return data("xesam:title").toString() == "Gidiyorum" && data("mpris:artUrl").isString();
      },
      std::chrono::seconds(10)))
      << QJsonDocument(metadata).toJson().toStdString();
  EXPECT_EQ(data("xesam:artist").toArray(), QJsonArray{"Sezen Aksu"});
  EXPECT_EQ(data("xesam:album").toString(), "Radyo A");
  const QUrl art(data("mpris:artUrl").toString());
  ASSERT_TRUE(art.isLocalFile()) << art.toString().toStdString();
  QImageReader picture(art.toLocalFile());
  EXPECT_EQ(picture.format(), "png");
  const QImage shown = picture.read();
  ASSERT_FALSE(shown.isNull());
  EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(0, 200, 0));

  m_audio.SetTags(5, BASS_TAG_META, {"StreamTitle='Haberler';"});
  m_audio.FireSync(5, BASS_SYNC_META);
  ASSERT_TRUE(ServeUntil(
      [&] {
        read();
        return data("xesam:title").toString() == "Haberler";
      },
      std::chrono::seconds(10)));
  // "Haberler" has no " - " to split at, so the artist key is absent, not empty, while the
  // unchanged station keeps its picture.
  EXPECT_FALSE(metadata.contains("xesam:artist"));
  EXPECT_EQ(data("mpris:artUrl").toString(), art.toString());
}

// Pause from the desktop is the window's "Duraklat": the stream pauses into its time shift, the
// desktop reads Paused, the tray offers to play on, and Play from the desktop plays on.
TEST_F(WindowPlayer, PauseFromTheDesktopIsTheWindowsPauseAndPlayResumes) {
  TfrmMain& window = m_desktop.Show();
  MprisService service(m_desktop.Mpris());
  ASSERT_TRUE(service.Registered());
  FakeStreamScript stream;
  stream.handle = 5;
  m_audio.ScriptStream("http://127.0.0.1:1/s", stream);
  m_desktop.Choose({{"Radyo A", "http://127.0.0.1:1/s"}}, 0);
  const QString player = QStringLiteral("org.mpris.MediaPlayer2.Player");
  auto status = [&] { return PlayerProperty(player, "PlaybackStatus"); };
  ASSERT_TRUE(ServeUntil([&] { return status() == R"(["Playing"])"; }, std::chrono::seconds(10)));
  EXPECT_EQ(PlayerProperty(player, "CanPause"), "[true]");
  // gdbus is a process of its own that waits for the reply, and the service answering it lives in
  // this one, so the bus has to be served while the command runs.
  auto call = [&](const QString& method) {
    RunWhileServing("gdbus", {"call", "--session", "--dest", kMprisServiceName, "--object-path",
                              kMprisObjectPath, "--method", player + "." + method});
  };

  call("Pause");
  EXPECT_EQ(m_audio.ChannelIsActive(5), BASS_ACTIVE_PAUSED);
  EXPECT_EQ(status(), R"(["Paused"])");
  EXPECT_EQ(window.Tray().mmDurdur()->text().toStdString(), "Durdur")
      << "the pause's entry plays on";
  call("Play");
  EXPECT_EQ(m_audio.ChannelIsActive(5), BASS_ACTIVE_PLAYING);
  EXPECT_EQ(status(), R"(["Playing"])");
  EXPECT_EQ(window.Player().Stream(), 5u) << "played on, not opened anew";
}

// Next and Previous on the bus, as the media keys send them, play the neighbours in the
// favourites' view; CanGoNext and CanGoPrevious say whether there is one.
TEST_F(WindowPlayer, NextAndPreviousFromTheDesktopWalkTheFavourites) {
  TfrmMain& window = m_desktop.Show();
  MprisService service(m_desktop.Mpris());
  ASSERT_TRUE(service.Registered());
  const QString player = QStringLiteral("org.mpris.MediaPlayer2.Player");
  auto call = [&](const QString& method) {
    RunWhileServing("gdbus", {"call", "--session", "--dest", kMprisServiceName, "--object-path",
                              kMprisObjectPath, "--method", player + "." + method});
  };
  auto can = [&] {
    return PlayerProperty(player, "CanGoPrevious") + " " + PlayerProperty(player, "CanGoNext");
  };
  EXPECT_EQ(can(), "[false] [false]") << "no station in any list";

  StationTable& favourites = window.Favourites();
  StationRows rows(favourites.shape());
  for (const char* name : {"Radyo A", "Radyo B", "Radyo C"}) {
    StationRecord record;
    record.setText(StationField::kRadyoAdi, name, 40);
    // The table holds addresses scrambled, while Station() later shows them plain. name[6] is the
    // last letter of the name, so "Radyo B" gets the address ending in "/B".
    record.setText(StationField::kUrl,
                   ScrambleText(std::string("http://127.0.0.1:1/") + name[6], ScrambleKeys{}), 62);
    rows.append(record);
  }
  favourites.replaceRows(std::move(rows));
  EXPECT_EQ(can(), "[true] [true]");
  // Stepping wraps round: with nothing chosen Next starts at A and then goes to B; Previous goes
  // back to A and from there to C at the end.
  call("Next");
  EXPECT_EQ(window.Station().StationName, "Radyo A");
  call("Next");
  EXPECT_EQ(window.Station().StationName, "Radyo B");
  EXPECT_EQ(window.Station().StationUrl, "http://127.0.0.1:1/B");
  call("Previous");
  call("Previous");
  EXPECT_EQ(window.Station().StationName, "Radyo C");

  // A list of the playing station alone has nowhere to go.
  favourites.first();
  // Deleting the current row twice from the top takes A and B away and leaves C, the station
  // chosen last.
  favourites.deleteCurrent();
  favourites.deleteCurrent();
  ASSERT_EQ(favourites.visibleCount(), 1);
  EXPECT_EQ(can(), "[false] [false]");
  call("Next");
  EXPECT_EQ(window.Station().StationName, "Radyo C");
}

TEST_F(WindowPlayer, VolumeMovesTheBarAndTheBarTheLibrary) {
  TfrmMain& window = m_desktop.Show();
  // The interface counts volume from 0 to 1 and the bar in hundredths: 0.73 puts the bar at 73,
  // and the library gets 0.73 again.
  m_desktop.Mpris().SetPlayerVolume(0.73);
  EXPECT_EQ(window.Bar().sndBar()->value(), 73);
  EXPECT_FLOAT_EQ(m_audio.GetVolume(), 0.73f);
}

TEST_F(WindowPlayer, OpenedAddressPlaysAsAnOwnStationNamedAfterIt) {
  TfrmMain& window = m_desktop.Show();
  MprisPlayer& mpris = m_desktop.Mpris();
  int changes = 0;
  mpris.SetChangeListener([&] { ++changes; });
  const std::string uri = "http://127.0.0.1:1/other.mp3";
  mpris.OpenAddress(uri);
  // A bare address brings no station name, so the address itself serves as the name too.
  EXPECT_EQ(window.Station().StationName, uri);
  EXPECT_EQ(window.Station().StationUrl, uri);
  EXPECT_EQ(window.Station().StationWeb, "radyo.example");
  EXPECT_TRUE(m_desktop.WaitFor(
      [&] {
        for (const std::string& call : m_audio.Calls()) {
          // The space after the address makes the whole address match, not just the beginning of a
          // longer one.
          if (call.starts_with("StreamCreateURL " + uri + " ")) return true;
        }
        return false;
      },
      std::chrono::seconds(10)));
  EXPECT_GT(changes, 0);

  m_flash->SetPlays(true);
  mpris.OpenAddress("rtmp://h/live/s");
  EXPECT_EQ(m_flash->FlashVars(), "file=rtmp://h/live/s&autostart=true");
  EXPECT_TRUE(m_desktop.WaitFor([&] { return mpris.PlayerState().status == MprisStatus::kPlaying; },
                                std::chrono::seconds(10)));
}

}  // namespace
}  // namespace mv::testing
