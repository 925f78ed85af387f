/*
 * Reads and drives the player's MPRIS object from outside, with gdbus and busctl as separate
 * processes, while a fake player supplies the state and records the commands. The service lives in
 * this process, so the event loop has to keep turning while a tool waits for its reply;
 * RunWhileServing and ServeUntil do that. The last two tests cover a session without a bus: one
 * starts this program again with a dead bus address, and the other is the part that runs in there.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <memory>

#include "bus_commands.h"
#include "desktop/mpris_service.h"
#include "fakes/mpris_player_fake.h"
#include "gui/integrations/qt_printers.h"

namespace mv::testing {
namespace {

const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");

// The tests copy this state and alter single fields, and the expected property values below repeat
// what is set here.
MprisState Playing() {
  MprisState state;
  state.status = MprisStatus::kPlaying;
  state.canPause = true;
  state.title = "Song";
  state.artist = "Artist";
  state.album = "Radyo Ş";
  state.artUrl = "file:///cache/melodivanta/art/logo.png";
  state.url = "http://127.0.0.1:8000/test.mp3";
  state.volume = 0.5;
  return state;
}

// The method's own arguments come last, as gdbus reads them by position. No shell is involved, so
// an address with a space stays one argument.
QString GdbusCall(const QString& method, const QStringList& arguments = {}) {
  return RunWhileServing(
      QStringLiteral("gdbus"),
      QStringList{QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                  QString(kMprisServiceName), QStringLiteral("--object-path"),
                  QString(kMprisObjectPath), QStringLiteral("--method"), method} +
          arguments);
}

class Mpris : public ::testing::Test {
 protected:
  Mpris() {
    // The state is set before the service exists, so the service finds it when it is constructed.
    m_player.Change(Playing());
    m_service = std::make_unique<MprisService>(m_player);
  }
  FakeMprisPlayer m_player;
  std::unique_ptr<MprisService> m_service;
};

TEST_F(Mpris, PropertiesAsTheDesktopReadsThem) {
  ASSERT_TRUE(m_service->Registered());
  struct Case {
    QString interface;
    QString name;
    // busctl puts a reply's values into an array, so even a single property reads as [true] or
    // ["Playing"].
    QString json;
  } cases[] = {
      {kRoot, "Identity", R"(["Melodivanta Player"])"},
      {kRoot, "DesktopEntry", R"(["example.melodivanta.Player"])"},
      {kRoot, "CanQuit", "[true]"},
      {kRoot, "CanRaise", "[true]"},
      {kPlayer, "CanPlay", "[true]"},
      {kPlayer, "CanControl", "[true]"},
      {kPlayer, "CanPause", "[true]"},
      {kPlayer, "PlaybackStatus", R"(["Playing"])"},
      {kPlayer, "Volume", "[0.5]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlayerProperty(c.interface, c.name), c.json) << c.name.toStdString();
  }

  // Metadata is a dictionary of variants. The outer array holds it as its one element, and each
  // entry is an object whose "data" member carries the value, which the lambda below unwraps.
  QJsonObject metadata =
      QJsonDocument::fromJson(PlayerProperty(kPlayer, "Metadata").toUtf8()).array()[0].toObject();
  auto data = [&](const char* key) { return metadata.value(key).toObject().value("data"); };
  EXPECT_EQ(data("xesam:title").toString(), "Song");
  EXPECT_EQ(data("xesam:artist").toArray(), QJsonArray{"Artist"});
  EXPECT_EQ(data("xesam:album").toString(), "Radyo Ş");
  EXPECT_EQ(data("mpris:artUrl").toString(), "file:///cache/melodivanta/art/logo.png");
  EXPECT_EQ(data("xesam:url").toString(), "http://127.0.0.1:8000/test.mp3");
  // The track id is compared by its prefix alone; what follows is left open.
  EXPECT_TRUE(data("mpris:trackid").toString().startsWith("/org/melodivanta/track/"));

  MprisState stopped = Playing();
  stopped.status = MprisStatus::kStopped;
  m_player.Change(stopped);
  EXPECT_EQ(PlayerProperty(kPlayer, "PlaybackStatus"), R"(["Stopped"])");
  MprisState paused = Playing();
  paused.status = MprisStatus::kPaused;
  m_player.Change(paused);
  EXPECT_EQ(PlayerProperty(kPlayer, "PlaybackStatus"), R"(["Paused"])");
}

TEST_F(Mpris, CommandsReachThePlayer) {
  GdbusCall(kRoot + ".Raise");
  GdbusCall(kPlayer + ".OpenUri", {"http://127.0.0.1:1/a b.mp3"});
  // The fixture's state is playing and can pause, so PlayPause reaches the player as "Pause".
  GdbusCall(kPlayer + ".PlayPause");
  GdbusCall(kRoot + ".Quit");
  struct Case {
    QString value;
    std::string call;
  } volumes[] = {
      {"0.25", "Volume 0.250000"}, {"1.5", "Volume 1.000000"}, {"-0.5", "Volume 0.000000"}};
  for (const Case& c : volumes) {
    // The "--" ends the options; without it busctl would take the value -0.5 for one. Volumes are
    // held to 0 to 1: 1.5 arrives as 1 and -0.5 as 0.
    RunWhileServing("busctl", {"--user", "set-property", "--", kMprisServiceName, kMprisObjectPath,
                               kPlayer, "Volume", "d", c.value});
  }
  EXPECT_EQ(m_player.Calls(),
            (std::vector<std::string>{"Raise", "Open http://127.0.0.1:1/a b.mp3", "Pause", "Quit",
                                      "Volume 0.250000", "Volume 1.000000", "Volume 0.000000"}));
  // The last value written was -0.5, so 0 is read back, and JSON shows it without decimals.
  EXPECT_EQ(PlayerProperty(kPlayer, "Volume"), "[0]");
}

TEST_F(Mpris, EveryChangeIsSignalled) {
  QProcess monitor;
  monitor.start("gdbus", {"monitor", "--session", "--dest", kMprisServiceName, "--object-path",
                          kMprisObjectPath});
  // gdbus announces itself before its match rule is in place: the monitor is ready once a
  // probe change reaches it.
  QByteArray seen;
  MprisState probe = Playing();
  ASSERT_TRUE(ServeUntil(
      [&] {
        // The volume swings between 0.25 and 0.5 so that no probe equals the state before it; an
        // equal one would be no change to signal.
        probe.volume = probe.volume == 0.5 ? 0.25 : 0.5;
        m_player.Change(probe);
        seen += monitor.readAllStandardOutput();
        return seen.contains("PropertiesChanged");
      },
      std::chrono::seconds(10)));
  m_player.Change(Playing());
  // The probe's signals are all in once the monitor has been quiet for a while.
  QElapsedTimer quiet;
  quiet.start();
  ServeUntil(
      [&] {
        // Any output starts the 300 ms afresh, and the text read here is dropped. Leftover probe
        // signals would otherwise spoil the count of three below.
        if (!monitor.readAllStandardOutput().isEmpty()) quiet.restart();
        return quiet.elapsed() > 300;
      },
      std::chrono::seconds(5));
  seen.clear();

  // The changes build on one another, so each step differs from the last one only in what is set
  // here. The first alters status and canPause together and still counts as one signal.
  MprisState next = Playing();
  next.status = MprisStatus::kStopped;
  next.canPause = false;
  m_player.Change(next);
  next.title = "Other - Tune";
  m_player.Change(next);
  next.volume = 0.75;
  m_player.Change(next);
  bool all = ServeUntil(
      [&] {
        seen += monitor.readAllStandardOutput();
        return seen.contains("'Stopped'") && seen.contains("'Other - Tune'") &&
               seen.contains("0.75");
      },
      std::chrono::seconds(10));
  // The monitor does not end by itself, so it is killed before the wait.
  monitor.kill();
  monitor.waitForFinished();
  EXPECT_TRUE(all) << seen.toStdString();
  EXPECT_EQ(seen.count("PropertiesChanged"), 3) << seen.toStdString();
}

// Run by WithoutABusThePlayerGoesOn in a process whose bus address leads nowhere.
TEST(MprisNoBus, ServiceStaysOff) {
  // In an ordinary run the bus works and the test would fail, so it is skipped unless the parent
  // test has set the variable.
  if (qEnvironmentVariableIsEmpty("MV_NO_BUS_CHILD")) {
    GTEST_SKIP() << "runs inside WithoutABusThePlayerGoesOn";
  }
  FakeMprisPlayer player;
  MprisService service(player);
  EXPECT_FALSE(service.Registered());
  // Changes must still be taken over without a registration, which Shown confirms.
  player.Change(Playing());
  service.Refresh();
  EXPECT_EQ(service.Shown(), Playing());
}

TEST(MprisNoBus, WithoutABusThePlayerGoesOn) {
  QProcess child;
  // The inherited environment includes MV_PRIVATE_BUS when the program already runs on its private
  // bus. The child then does not start a new bus, which would replace the dead address set below.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("MV_NO_BUS_CHILD", "1");
  env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(),
              {"--gtest_filter=MprisNoBus.ServiceStaysOff"});
  ASSERT_TRUE(child.waitForFinished(30000));
  QByteArray output = child.readAll();
  EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
  // A skipped test also leaves exit code 0, so the report has to name one test that passed.
  EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

}  // namespace
}  // namespace mv::testing
