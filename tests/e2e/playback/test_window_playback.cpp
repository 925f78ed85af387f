// The real main window on the real engine against Icecast on 127.0.0.1: a station chosen in the
// catalogue view plays, shows its titles, is marked by the watchdog when its source stops, is
// saved, and plays again at the next start. Against nginx: an HLS station is recorded.

#include <QCoreApplication>
#include <QLabel>
#include <QTableView>
#include <QTest>

#include "app/settings_record.h"
#include "gui/window_fixture.h"
#include "icecast_peer.h"
#include "playback/engine/audio_engine.h"
#include "playback/engine/hls_recorder.h"
#include "unit/tool_run.h"
#include "window/tray_menu.h"

namespace mv::testing {
namespace {

using namespace std::chrono_literals;

constexpr char kStation[] = "Radyo Test";
// Connecting and buffering a local stream: quick, but slow on a machine busy with other tests.
constexpr auto kStartUp = 20s;

// The real window over a catalogue of one station at `url`.
class RealWindowTest : public ::testing::Test {
 protected:
  explicit RealWindowTest(std::string url) : m_url(std::move(url)) {
    WriteOneStationCatalogue(m_data.path(), kStation, m_url);
  }

  ~RealWindowTest() override { m_program.reset(); }

  // A new main window on a new engine, shown.
  TfrmMain& Start() {
    m_program.reset();
    m_audio = CreateAudioEngine();
    m_program = std::make_unique<WiredWindow>(
        *m_audio, m_edges, m_edges.Services(*m_audio), SetupInFolder(m_data.path()),
        [](RecordingEndHandler onEnd) {
          return std::make_unique<engine::HlsRecorder>(std::move(onEnd));
        });
    m_window = &m_program->window;
    TfrmMain& window = *m_window;
    window.Bar().lmsgRadyoAdi()->installEventFilter(&m_painted);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    return window;
  }

  void DoubleClickFirstRow() {
    QTableView* grid = m_window->Pages().Grid();
    grid->scrollToTop();
    QPoint centre = grid->visualRect(grid->model()->index(0, 0)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centre);
  }

  // Waits, with the event loop running; every station line painted meanwhile is noted.
  bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds atMost) {
    return WaitUntil(done, atMost, [] { QCoreApplication::processEvents(); });
  }

  // Notes each station line as it is painted: what the user saw, however short.
  struct PaintedLines : QObject {
    explicit PaintedLines(std::vector<std::string>& shown) : lines(shown) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::Paint) {
        std::string line = Text(static_cast<QLabel*>(watched));
        if (lines.empty() || lines.back() != line) lines.push_back(line);
      }
      return false;
    }
    std::vector<std::string>& lines;
  };

  bool Playing() const {
    return m_audio->ChannelIsActive(m_window->Player().Stream()) == BASS_ACTIVE_PLAYING;
  }

  static std::string Text(const QLabel* label) { return label->text().toStdString(); }

  // What a failed wait saw: the station lines in order and the stream's state.
  std::string Seen() {
    std::string seen = "station lines:";
    for (const std::string& line : m_stationLines) seen += " [" + line + "]";
    return seen + "; channel state " +
           std::to_string(m_audio->ChannelIsActive(m_window->Player().Stream())) + ", workers " +
           std::to_string(m_window->Player().RunningWorkers());
  }

  // The address as the catalogue row holds it.
  const std::string m_url;
  TempFolder m_data;
  FakeWindowEdges m_edges;
  std::unique_ptr<AudioLibrary> m_audio;
  std::unique_ptr<WiredWindow> m_program;
  TfrmMain* m_window = nullptr;
  std::vector<std::string> m_stationLines;
  PaintedLines m_painted{m_stationLines};
};

struct IcecastHolder {
  IcecastPeer icecast;
};

class WindowPlaybackTest : protected IcecastHolder, public RealWindowTest {
 protected:
  WindowPlaybackTest() : RealWindowTest(icecast.MountUrl()) {}
};

// Where `text` first appears among the lines, or the number of lines.
std::size_t IndexOf(const std::vector<std::string>& lines, const std::string& text) {
  return static_cast<std::size_t>(std::find(lines.begin(), lines.end(), text) - lines.begin());
}

TEST_F(WindowPlaybackTest, AStationPlaysShowsTitlesIsWatchedAndComesBackAtTheNextStart) {
  TfrmMain& window = Start();
  // The first start has no last station: its opening fails at once.
  ASSERT_TRUE(WaitFor([&] { return window.Player().RunningWorkers() == 0; }, kStartUp));
  window.WatchdogTimer().stop();
  m_stationLines.clear();

  DoubleClickFirstRow();
  ASSERT_TRUE(
      WaitFor([&] { return Playing() && window.Player().RunningWorkers() == 0; }, kStartUp))
      << Seen();
  const std::vector<std::string>& lines = m_stationLines;
  std::size_t connecting = IndexOf(lines, "Bağlanıyor..");
  std::size_t buffering = static_cast<std::size_t>(
      std::find_if(lines.begin(), lines.end(),
                   [](const std::string& l) { return l.rfind("Yükleniyor ", 0) == 0; }) -
      lines.begin());
  EXPECT_LT(connecting, buffering);
  EXPECT_LT(buffering, lines.size());
  EXPECT_EQ(lines.back(), kStation);
  EXPECT_EQ(Text(window.Bar().lKbps()), "128 kbps - mp3");

  icecast.SetTitle("Artist - Song");
  EXPECT_TRUE(WaitFor([&] { return Text(window.Bar().lmsgCalanSarki()) == "Artist - Song"; }, 2s));
  EXPECT_EQ(window.windowTitle().toStdString(), std::string(kStation) + "-Artist - Song");

  window.WatchdogTimer().setInterval(200);
  window.WatchdogTimer().start();
  icecast.HoldSource(true);
  EXPECT_TRUE(WaitFor([&] { return Text(window.Bar().lmsgRadyoAdi()) == "Servis Yok"; }, 15s));
  icecast.HoldSource(false);
  DoubleClickFirstRow();
  EXPECT_TRUE(
      WaitFor([&] { return Playing() && Text(window.Bar().lmsgRadyoAdi()) == kStation; }, kStartUp))
      << Seen();

  std::optional<TSettingsRecord> stored = ReadSettingsFile(m_data.path() + "/melodivanta.dta");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->StationName, kStation);
  EXPECT_EQ(stored->StationUrl, m_url);
  ASSERT_EQ(stored->OpenLastStationIndex, kYes);

  TfrmMain& again = Start();
  EXPECT_TRUE(
      WaitFor([&] { return Playing() && Text(again.Bar().lmsgRadyoAdi()) == kStation; }, kStartUp))
      << Seen();
}

struct HlsHolder {
  HlsPeer nginx;
};

class WindowHlsTest : protected HlsHolder, public RealWindowTest {
 protected:
  WindowHlsTest() : RealWindowTest(nginx.IndexUrl()) {
    ::setenv("XDG_MUSIC_DIR", m_music.path().c_str(), 1);
  }
  ~WindowHlsTest() override { ::unsetenv("XDG_MUSIC_DIR"); }

  // Chooses the entry named `text` in the tray's menu, as the user does.
  void ChooseInTray(const std::string& text) {
    TrayMenu& tray = m_window->Tray();
    tray.WMTrayIcon(kTrayRightButtonDown);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tray));
    for (QAction* action : tray.actions()) {
      if (action->text().toStdString() == text) {
        QTest::mouseClick(&tray, Qt::LeftButton, {}, tray.actionGeometry(action).center());
        return;
      }
    }
    ADD_FAILURE() << "no entry " << text;
  }

  TempFolder m_music;
};

// "Kaydet" on a playing HLS station records it through the HLS recorder: "Kaydı Durdur" leaves
// one MPEG-TS file, named after the station, that decodes.
TEST_F(WindowHlsTest, KaydetRecordsAnHlsStationIntoAFileThatDecodes) {
  TfrmMain& window = Start();
  ASSERT_TRUE(WaitFor([&] { return window.Player().RunningWorkers() == 0; }, kStartUp));
  DoubleClickFirstRow();
  ASSERT_TRUE(WaitFor([&] { return Playing() && window.Player().RunningWorkers() == 0; }, kStartUp))
      << Seen();
  const std::filesystem::path folder = std::filesystem::path(m_music.path()) / "Melodivanta";
  auto files = [&] {
    std::vector<std::filesystem::path> found;
    if (std::filesystem::exists(folder)) {
      found.assign(std::filesystem::directory_iterator(folder), {});
    }
    return found;
  };
  ChooseInTray("Kaydet");
  ASSERT_TRUE(WaitFor([&] { return files().size() == 1; }, 10s));
  QTest::qWait(2000);
  ChooseInTray("Kaydı Durdur");
  ASSERT_EQ(files().size(), 1U);
  const std::filesystem::path file = files().front();
  EXPECT_TRUE(file.filename().string().starts_with(std::string(kStation) + " - "));
  EXPECT_EQ(file.extension(), ".ts");
  ToolResult decode =
      RunShell("ffmpeg -nostdin -v error -i " + Quoted(file.string()) + " -f null -");
  EXPECT_EQ(decode.exitCode, 0);
  EXPECT_EQ(decode.out, "") << file;
  EXPECT_TRUE(m_edges.messages.shown.empty());
}

}  // namespace
}  // namespace mv::testing
