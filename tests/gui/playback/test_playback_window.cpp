/*
 * Drives the main window over a scripted audio library and a clock moved by hand, and checks what
 * its lines, spectrum box, tray menu and desktop state say while stations open, break, stop and
 * play again. Tests get the window from Window(), then Play fills the catalogue with one row,
 * chooses it and processes events until the opening has ended. Trouble is made by SetActive, which
 * changes what the library answers, and FireSync, which reports an event; the tests then process
 * events before they look. Tests of kept settings drop the window, reload the configuration and
 * build a new one.
 */
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <cstdio>
#include <optional>
#include <thread>

#include "base/file_io.h"
#include "catalogue/scrambler.h"
#include "gui/window_fixture.h"
#include "window/settings_page.h"
#include "window/skin_widgets.h"
#include "window/tray_menu.h"

namespace mv::testing {
namespace {

// A station in plain text; SetRows scrambles both addresses. A url of nullopt leaves the address
// field unset, which is a different case from an address that cannot be reached.
struct Row {
  std::string name;
  std::optional<std::string> url;
  std::string web;
};

class PlaybackWindowTest : public WindowTest {
 protected:
  // Scripted before any window exists, so that the stream is ready for the first opening.
  // Addresses without a script, such as nowhere.example, are the ones that fail to open.
  PlaybackWindowTest() {
    FakeStreamScript script;
    script.handle = 21;
    script.tags[BASS_TAG_ICY] = {"icy-name:Server FM", "icy-br:128"};
    script.tags[BASS_TAG_META] = {"StreamTitle='Artist - Song';"};
    // Three buffering readings, one for each percentage on the station line. They agree with
    // (second - third) / first: (300 - 200) / 1000 is 10%, (600 - 200) / 1000 is 40% and (990 -
    // 200) / 1000 is 79%.
    script.positions = {{1000, 300, 200, 0}, {1000, 600, 200, 0}, {1000, 990, 200, 0}};
    m_audio.ScriptStream("http://radio.example/live", script);
  }

  // The buffering pause belongs to the player of this one window, so a window built again after a
  // reset has to come through here too. Without it the openings would spend real time waiting.
  TfrmMain& Window() {
    TfrmMain& window = Show();
    // Until the window is on the screen, a repaint paints nothing the tests could watch.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.Player().SetBufferingPause(std::chrono::milliseconds(0));
    return window;
  }

  // Replaces the whole table. The keys come from m_config, from which the window is set up too;
  // with other keys the addresses would be read back as nonsense. Name and frequency are stored
  // unscrambled.
  void SetRows(StationTable& table, const std::vector<Row>& rows) {
    const ScrambleKeys keys{m_config.scrambleStartKey, m_config.scrambleMultiplier,
                            m_config.scrambleAddend};
    StationRows stations(table.shape());
    for (const Row& row : rows) {
      StationRecord record;
      record.setText(StationField::kRadyoAdi, row.name, 40);
      if (row.url) {
        record.setText(StationField::kUrl, ScrambleText(*row.url, keys), 62);
      }
      record.setText(StationField::kWeb, ScrambleText(row.web, keys), 50);
      record.setText(StationField::kFrekans, "95.6", 5);
      stations.append(record);
    }
    table.replaceRows(std::move(stations));
  }

  // Chooses the first row and waits for its opening, noting the station line each time it
  // changes.
  std::vector<std::string> Play(TfrmMain& window, const Row& row) {
    SetRows(window.Catalogue(), {row});
    std::vector<std::string> shown;
    // Looks between rounds of events, so a text that comes and goes within one round is missed. A
    // test that needs the complete sequence has to watch the label's painting instead.
    auto note = [&] {
      std::string text = window.Bar().lmsgRadyoAdi()->text().toStdString();
      if (shown.empty() || shown.back() != text) {
        shown.push_back(text);
      }
    };
    window.ListedenCal(window.Catalogue());
    note();
    while (window.Player().RunningWorkers() > 0) {
      QCoreApplication::processEvents();
      note();
    }
    // A worker can post its last report just before the count reaches zero. One more round
    // delivers it, so callers see the final state of the opening.
    QCoreApplication::processEvents();
    note();
    return shown;
  }

  static std::string Text(const QLabel* label) { return label->text().toStdString(); }
};

TEST_F(PlaybackWindowTest, AChosenStationPlaysAndIsSaved) {
  TfrmMain& window = Window();
  // Stopped first, so that finding it active at the end proves the opening started it.
  window.LevelTimer().stop();
  Play(window, {"Radyo A", "http://radio.example/live", "http://radyoa.example/"});
  // The stream calls itself "Server FM", but the line ends on the name from the table. The bit
  // rate comes from the icy-br header and the song from the StreamTitle tag.
  EXPECT_EQ(Text(window.Bar().lmsgRadyoAdi()), "Radyo A");
  EXPECT_EQ(Text(window.Bar().lmsgCalanSarki()), "Artist - Song");
  EXPECT_EQ(window.windowTitle().toStdString(), "Radyo A-Artist - Song");
  EXPECT_EQ(Text(window.Bar().lKbps()), "128 kbps - mp3");
  EXPECT_EQ(window.Player().Stream(), 21u);
  EXPECT_EQ(m_audio.ChannelIsActive(21), BASS_ACTIVE_PLAYING);
  EXPECT_TRUE(window.LevelTimer().isActive());
  EXPECT_EQ(window.OpenedAddress(), "http://radio.example/live");
  EXPECT_EQ(window.Player().Snapshot().messengerAddress, "http://radyoa.example/");
  TSettingsRecord stored = StoredSettings();
  EXPECT_EQ(stored.StationName, "Radyo A");
  EXPECT_EQ(stored.StationUrl, "http://radio.example/live");
  EXPECT_EQ(stored.StationFrequency, "95.6");
}

TEST_F(PlaybackWindowTest, StationLinesOfAnOpeningInOrder) {
  TfrmMain& window = Window();
  // Painted only once shown on the screen.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  std::vector<std::string> lines;
  // Each change of the station line, as the user sees it.
  struct Filter : QObject {
    std::vector<std::string>* lines;
    QLabel* label;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) {
        std::string text = label->text().toStdString();
        if (lines->empty() || lines->back() != text) lines->push_back(text);
      }
      return false;
    }
  } filter;
  filter.lines = &lines;
  filter.label = window.Bar().lmsgRadyoAdi();
  window.Bar().lmsgRadyoAdi()->installEventFilter(&filter);
  Play(window, {"Radyo A", "http://radio.example/live", ""});
  window.Bar().lmsgRadyoAdi()->removeEventFilter(&filter);
  // The name from the table appears at once, gives way to the progress of the opening and to the
  // server's own name, and comes back when the opening is complete.
  EXPECT_EQ(lines,
            (std::vector<std::string>{"Radyo A", "Bağlanıyor..", "Yükleniyor 10%", "Yükleniyor 40%",
                                      "Yükleniyor 79%", "Server FM", "Radyo A"}));
}

TEST_F(PlaybackWindowTest, OpeningsThatCannotPlay) {
  struct Case {
    const char* name;
    Row row;
    std::string stationLine;
    bool streamCreated;
  };
  const Case cases[] = {
      {"unreachable", {"Radyo B", "http://nowhere.example/", ""}, "Servis Yok", true},
      {"capital RTMP goes to the audio library",
       {"Radyo C", "RTMP://radio.example/live", ""},
       "Servis Yok",
       true},
      {"rtmp goes to the Flash player",
       {"Radyo D", "rtmp://radio.example/live", ""},
       "Radyo D",
       false},
      {"a row without an address does not replay the last one",
       {"Radyo E", std::nullopt, ""},
       "Servis Yok",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TfrmMain& window = Window();
    Play(window, {"Radyo A", "http://radio.example/live", ""});
    // The good station has just saved its settings. With that file removed, finding it again after
    // the second opening would mean that a station which did not play through the library was
    // saved.
    std::remove(DataFile("melodivanta.dta").c_str());
    // The fake keeps the calls of its whole life, so only those after this mark belong to the
    // case. The loop below looks for names that begin with StreamCreateURL.
    std::size_t callsBefore = m_audio.Calls().size();
    Play(window, c.row);
    std::vector<std::string> calls = m_audio.Calls();
    bool created = false;
    for (std::size_t i = callsBefore; i < calls.size(); ++i) {
      created = created || calls[i].rfind("StreamCreateURL", 0) == 0;
    }
    EXPECT_EQ(Text(window.Bar().lmsgRadyoAdi()), c.stationLine);
    EXPECT_EQ(created, c.streamCreated);
    EXPECT_FALSE(window.LevelTimer().isActive());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(DataFile("melodivanta.dta"))));
    EXPECT_EQ(Text(window.Bar().lmsgCalanSarki()), window.Texts().DefaultNowPlayingText());
    // Takes the window away so that the next case starts with a new one and carries over no
    // station or timer.
    m_window.reset();
  }
}

// With no row to choose, the name and the song line are cleared, but the audio library gets no
// call: the old stream plays on and its address stays in Station().
TEST_F(PlaybackWindowTest, AnEmptyTableOnlyClearsTheStation) {
  TfrmMain& window = Window();
  Play(window, {"Radyo A", "http://radio.example/live", ""});
  window.Favourites().replaceRows(StationRows(window.Favourites().shape()));
  std::size_t callsBefore = m_audio.Calls().size();
  window.ListedenCal(window.Favourites());
  EXPECT_EQ(m_audio.Calls().size(), callsBefore);
  EXPECT_EQ(m_audio.ChannelIsActive(21), BASS_ACTIVE_PLAYING);
  EXPECT_EQ(window.Station().StationName, "");
  EXPECT_EQ(window.Station().StationUrl, "http://radio.example/live");
  EXPECT_EQ(Text(window.Bar().lmsgCalanSarki()), window.Texts().DefaultNowPlayingText());
}

// Reports can still arrive between the start of closing and the end of the window. The song and
// the reconnect are fired after mmKapatClick, and even once events are processed both lines keep
// their earlier texts.
TEST_F(PlaybackWindowTest, AReportAfterClosingBeganChangesNothing) {
  TfrmMain& window = Window();
  Play(window, {"Radyo A", "http://radio.example/live", ""});
  window.mmKapatClick();
  m_audio.SetTags(21, BASS_TAG_META, {"StreamTitle='Late Song';"});
  m_audio.FireSync(21, BASS_SYNC_META);
  m_audio.FireSync(21, MV_SYNC_RECONNECTING);
  QCoreApplication::processEvents();
  EXPECT_EQ(Text(window.Bar().lmsgCalanSarki()), "Artist - Song");
  EXPECT_EQ(Text(window.Bar().lmsgRadyoAdi()), "Radyo A");
}

// The player keeps the volume and mute; the bar and the pictures ask for them and show them.
// The output plays at the volume times the sleep fade, nothing while muted.
TEST_F(PlaybackWindowTest, VolumeBarAndMute) {
  TfrmMain& window = Window();
  window.Bar().sndBar()->setValue(73);
  // The bar runs to 100 and the output to 1, so 73 becomes 0.73.
  EXPECT_FLOAT_EQ(m_audio.GetVolume(), 0.73f);
  QTest::mouseClick(window.Bar().btnSesAcik(), Qt::LeftButton);
  EXPECT_EQ(m_audio.GetVolume(), 0.0f);
  EXPECT_EQ(window.Bar().sndBar()->value(), 73);
  EXPECT_TRUE(window.Bar().btnSesKapali()->isVisibleTo(&window));
  EXPECT_FALSE(window.Bar().btnSesAcik()->isVisibleTo(&window));
  // The two pictures share one place and take turns being visible, so a second click on the same
  // spot undoes the first.
  EXPECT_EQ(window.Bar().btnSesKapali()->pos(), window.Bar().btnSesAcik()->pos());
  QTest::mouseClick(window.Bar().btnSesKapali(), Qt::LeftButton);
  EXPECT_FLOAT_EQ(m_audio.GetVolume(), 0.73f);
  EXPECT_TRUE(window.Bar().btnSesAcik()->isVisibleTo(&window));

  // While muted, moving the bar changes the volume to come back to, not the silence.
  QTest::mouseClick(window.Bar().btnSesAcik(), Qt::LeftButton);
  window.Bar().sndBar()->setValue(40);
  EXPECT_EQ(m_audio.GetVolume(), 0.0f);
  // Muted, then a station is chosen: unmuting brings back the bar's volume.
  Play(window, {"Radyo A", "http://radio.example/live", ""});
  EXPECT_EQ(window.Bar().sndBar()->value(), 40);
  EXPECT_TRUE(window.Bar().btnSesKapali()->isVisibleTo(&window));
  QTest::keyClick(&window, Qt::Key_M);
  EXPECT_FLOAT_EQ(m_audio.GetVolume(), 0.40f);
  EXPECT_TRUE(window.Bar().btnSesAcik()->isVisibleTo(&window));
}

// Where the volume bar's handle is drawn.
QPoint HandleCentre(QSlider* bar) {
  QStyleOptionSlider option;
  option.initFrom(bar);
  option.orientation = bar->orientation();
  option.minimum = bar->minimum();
  option.maximum = bar->maximum();
  option.sliderPosition = bar->sliderPosition();
  option.sliderValue = bar->value();
  option.subControls = QStyle::SC_All;
  return bar->style()
      ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, bar)
      .center();
}

TEST_F(PlaybackWindowTest, TheVolumeTheUserSetComesBackAtTheNextStart) {
  const std::string ini = DataFile("melodivanta.ini");
  // The comment line and the foreign key are there to show that saving the volume leaves the rest
  // of the file alone. This text reaches m_config only at the reload below, so the first window
  // starts at 100.
  m_data.Write("melodivanta.ini", "; mine\r\n[Melodivanta]\r\nShareHost=share.example\r\n");
  auto stored = [&] { return LoadConfig(ini).volume; };
  TfrmMain& window = Window();
  ASSERT_EQ(window.Bar().sndBar()->value(), 100);
  // Each key press moves the bar by 10 and is kept at once: 100, 90, 80.
  QTest::keyClick(window.Bar().sndBar(), Qt::Key_PageDown);
  QTest::keyClick(window.Bar().sndBar(), Qt::Key_PageDown);
  EXPECT_EQ(window.Bar().sndBar()->value(), 80);
  EXPECT_EQ(stored(), 80);

  // A drag keeps the volume once, where the handle is let go.
  QPoint from = HandleCentre(window.Bar().sndBar());
  QPoint to(window.Bar().sndBar()->width() / 3, from.y());
  QTest::mousePress(window.Bar().sndBar(), Qt::LeftButton, {}, from);
  QTest::mouseMove(window.Bar().sndBar(), to);
  const int dragged = window.Bar().sndBar()->value();
  // The exact value depends on how the style draws the handle, so the test asks only for a clear
  // move and uses the value found from here on. Until the button is released the file still says
  // 80.
  EXPECT_LT(dragged, 60);
  EXPECT_EQ(stored(), 80);
  QTest::mouseRelease(window.Bar().sndBar(), Qt::LeftButton, {}, to);
  EXPECT_EQ(stored(), dragged);
  // The volume has been saved several times by now, yet there is one Volume line, with the file's
  // own line endings and everything else unchanged.
  EXPECT_EQ(ReadWholeFile(ini), "; mine\r\n[Melodivanta]\r\nShareHost=share.example\r\nVolume=" +
                                    std::to_string(dragged) + "\r\n");

  // Muting and choosing a station change nothing that is kept.
  QTest::mouseClick(window.Bar().btnSesAcik(), Qt::LeftButton);
  Play(window, {"Radyo A", "http://radio.example/live", ""});
  ASSERT_EQ(window.Bar().sndBar()->value(), dragged);
  EXPECT_EQ(stored(), dragged);

  // A restart in small: the old window goes first, then the file is read, and the new window is
  // built from what was read.
  m_window.reset();
  m_config = LoadConfig(ini);
  TfrmMain& next = Window();
  EXPECT_EQ(next.Bar().sndBar()->value(), dragged);
  EXPECT_FLOAT_EQ(m_audio.GetVolume(), dragged / 100.0f);
}

// The loop counter is declared outside so that the box's callback can note at which click it was
// called. 45 clicks cover two full rounds, 21 and 42, and three more, which shows that the count
// starts again each time.
TEST_F(PlaybackWindowTest, TheAddressBoxComesOnEvery21stClick) {
  TfrmMain& window = Window();
  Play(window, {"Radyo A", "http://radio.example/live", ""});
  std::vector<int> shownAt;
  std::string shownAddress;
  int clicks = 0;
  window.Bar().SetAddressBox([&](const std::string& address) {
    shownAt.push_back(clicks);
    shownAddress = address;
  });
  for (clicks = 1; clicks <= 45; ++clicks) {
    QTest::mouseClick(window.Bar().lKbps(), Qt::LeftButton);
  }
  EXPECT_EQ(shownAt, (std::vector<int>{21, 42}));
  EXPECT_EQ(shownAddress, "http://radio.example/live");
  EXPECT_EQ(Text(window.Bar().lKbps()), "44100 Hz Stereo ");
}

// The watchdog marks a station whose sound is missing, and only that: a stopped, a failed
// (given up) and a Flash station keep what their lines say.
TEST_F(PlaybackWindowTest, TheWatchdogMarksOnlyMissingSound) {
  TfrmMain& window = Window();
  Play(window, {"Radyo A", "http://radio.example/live", ""});
  window.TimerKontrolTimer();
  EXPECT_EQ(Text(window.Bar().lmsgRadyoAdi()), "Radyo A");
  m_audio.SetActive(21, BASS_ACTIVE_STALLED);
  // SetActive changes only what the library answers. Tick makes the player take notice, and the
  // watchdog then judges what the player knows, so the order of these lines matters. On the way
  // back Tick alone restores the name.
  window.Player().Tick();
  window.TimerKontrolTimer();
  EXPECT_EQ(Text(window.Bar().lmsgRadyoAdi()), "Servis Yok");
  m_audio.SetActive(21, BASS_ACTIVE_PLAYING);
  window.Player().Tick();
  EXPECT_EQ(Text(window.Bar().lmsgRadyoAdi()), "Radyo A");

  // Stopped by the stop key (the spectrum box), by the desktop or by the sleep timer.
  const std::function<void()> stops[] = {
      [&] { QTest::mouseClick(window.Bar().PaintFrame(), Qt::LeftButton, {}, QPoint(40, 20)); },
      [&] { m_wired->mpris->StopPlayback(); },
      [&] {
        window.Player().ChooseSleep(SleepChoice::Minutes15);
        m_edges.ticks.Advance(15 * 60 * 1000);
        window.Player().Tick();
      },
  };
  for (const auto& stop : stops) {
    Play(window, {"Radyo A", "http://radio.example/live", ""});
    stop();
    ASSERT_EQ(window.Player().Snapshot().state, PlayerState::kStopped);
    window.TimerKontrolTimer();
    EXPECT_EQ(Text(window.Bar().lmsgRadyoAdi()), "Radyo A");
  }

  Play(window, {"Radyo A", "http://radio.example/live", ""});
  m_audio.SetActive(21, BASS_ACTIVE_STALLED);
  m_audio.FireSync(21, MV_SYNC_RECONNECTING);
  m_audio.FireSync(21, MV_SYNC_GAVE_UP);
  QCoreApplication::processEvents();
  // Several rounds, because a single one would not show a watchdog that replaces the reason with
  // its plain "Servis Yok" at a later pass.
  for (int tick = 0; tick < 3; ++tick) {
    window.Player().Tick();
    window.TimerKontrolTimer();
  }
  EXPECT_EQ(Text(window.Bar().lmsgRadyoAdi()), "Servis Yok - yayın kesildi");

  // A lowercase rtmp address has no stream in the audio library, so silence there must not be
  // taken for missing sound.
  Play(window, {"Radyo F", "rtmp://radio.example/live", ""});
  window.Player().Tick();
  window.TimerKontrolTimer();
  EXPECT_EQ(Text(window.Bar().lmsgRadyoAdi()), "Radyo F");
}

// What the box shows: no bars, only the station's picture (the program's icon here) in its
// middle, the rest black.
bool SpectrumBlank(TfrmMain& window) {
  QImage image = window.Bar().PaintFrame()->grab().toImage();
  const int pictureWidth = image.height() - 4;
  const int left = (image.width() - pictureWidth) / 2;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const bool picture = x >= left && x < left + pictureWidth;
      if (!picture && qGray(image.pixel(x, y)) != 0) return false;
    }
  }
  return true;
}

// A station that plays with bars in the box and a running clock.
void ShowBarsAndClock(TfrmMain& window, FakeAudioLibrary& audio, FakeTickClock& ticks) {
  audio.SetFft(21, std::vector<float>(512, 0.08f));
  window.tLevelTimer();
  ticks.Advance(5994);
  window.tLevelTimer();
}

// The state the desktop reads.
MprisStatus DesktopStatus(TfrmMain& window) {
  return MprisStateOf(window.Player().Snapshot()).status;
}

TEST_F(PlaybackWindowTest, ABrokenStreamSaysItReconnectsAndWhenTheEngineGivesUp) {
  TfrmMain& window = Window();
  window.LevelTimer().stop();
  Play(window, {"Radyo A", "http://radio.example/live", ""});
  ShowBarsAndClock(window, m_audio, m_edges.ticks);
  // Checked beforehand, because a blank box later proves nothing unless there were bars to clear.
  ASSERT_FALSE(SpectrumBlank(window));
  ASSERT_EQ(Text(window.Bar().lDinlemeSuresi()), "00:00:06");

  m_audio.SetActive(21, BASS_ACTIVE_STALLED);
  m_audio.FireSync(21, MV_SYNC_RECONNECTING);
  QCoreApplication::processEvents();
  EXPECT_EQ(Text(window.Bar().lmsgRadyoAdi()), "Yeniden bağlanıyor..");
  EXPECT_EQ(window.Player().Snapshot().state, PlayerState::kReconnecting);
  EXPECT_EQ(DesktopStatus(window), MprisStatus::kPaused);
  // The clock holds and the box is still while the connection is made again.
  EXPECT_TRUE(SpectrumBlank(window));
  m_edges.ticks.Advance(3000);
  window.tLevelTimer();
  EXPECT_EQ(Text(window.Bar().lDinlemeSuresi()), "00:00:06");
  // The watchdog does not overwrite what is true.
  window.TimerKontrolTimer();
  EXPECT_EQ(Text(window.Bar().lmsgRadyoAdi()), "Yeniden bağlanıyor..");

  m_audio.SetActive(21, BASS_ACTIVE_PLAYING);
  m_audio.FireSync(21, MV_SYNC_RECONNECTED);
  QCoreApplication::processEvents();
  EXPECT_EQ(Text(window.Bar().lmsgRadyoAdi()), "Radyo A");
  EXPECT_EQ(window.Player().Snapshot().state, PlayerState::kPlaying);
  EXPECT_EQ(DesktopStatus(window), MprisStatus::kPlaying);
  // The clock goes on from 00:00:06: these 999 ms make it 00:00:07, and the 3000 ms of the broken
  // connection are not counted.
  m_edges.ticks.Advance(999);
  window.tLevelTimer();
  EXPECT_EQ(Text(window.Bar().lDinlemeSuresi()), "00:00:07");

  // The watchdog is off (start-up option "Hayır"); the window says so all the same.
  window.WatchdogTimer().stop();
  m_audio.SetActive(21, BASS_ACTIVE_STALLED);
  m_audio.FireSync(21, MV_SYNC_RECONNECTING);
  // Both events are fired before either is processed, so the window has to end on the later one.
  // Giving up then clears bit rate, clock and bars, which reconnecting had only held or blanked.
  m_audio.FireSync(21, MV_SYNC_GAVE_UP);
  QCoreApplication::processEvents();
  EXPECT_EQ(Text(window.Bar().lmsgRadyoAdi()), "Servis Yok - yayın kesildi");
  EXPECT_EQ(window.Player().Snapshot().state, PlayerState::kFailed);
  EXPECT_EQ(window.Player().Snapshot().failureReason, "yayın kesildi");
  EXPECT_EQ(Text(window.Bar().lKbps()), "");
  EXPECT_FALSE(window.LevelTimer().isActive());
  EXPECT_EQ(Text(window.Bar().lDinlemeSuresi()), "00:00:00");
  EXPECT_TRUE(SpectrumBlank(window));
  EXPECT_EQ(DesktopStatus(window), MprisStatus::kStopped);
}

// The unreachable station never gets as far as a bit rate, a clock or bars of its own, so whatever
// these still showed would be Radyo A's.
TEST_F(PlaybackWindowTest, AFailedOpeningClearsWhatThePreviousStationShowed) {
  TfrmMain& window = Window();
  window.LevelTimer().stop();
  Play(window, {"Radyo A", "http://radio.example/live", ""});
  ShowBarsAndClock(window, m_audio, m_edges.ticks);
  ASSERT_EQ(Text(window.Bar().lKbps()), "128 kbps - mp3");
  Play(window, {"Radyo B", "http://nowhere.example/", ""});
  EXPECT_EQ(Text(window.Bar().lmsgRadyoAdi()), "Servis Yok");
  EXPECT_EQ(Text(window.Bar().lKbps()), "");
  EXPECT_EQ(Text(window.Bar().lDinlemeSuresi()), "00:00:00");
  EXPECT_TRUE(SpectrumBlank(window));
  EXPECT_EQ(window.Player().Snapshot().state, PlayerState::kFailed);
}

TEST_F(PlaybackWindowTest, AFailedSettingsSaveIsShownAndTheStationPlaysOn) {
  TfrmMain& window = Window();
  window.LevelTimer().stop();
  // The file has to go before a folder can take its name. The folder holds an entry, so it cannot
  // be replaced by a file either, and saving fails while the station itself opens normally.
  std::remove(DataFile("melodivanta.dta").c_str());
  // A folder where the settings file belongs: it cannot be written.
  m_data.Write("melodivanta.dta/blocker", "");
  Play(window, {"Radyo A", "http://radio.example/live", ""});
  ASSERT_EQ(m_edges.messages.shown.size(), 1u);
  EXPECT_NE(m_edges.messages.shown[0].text.find("melodivanta.dta"), std::string::npos);
  EXPECT_TRUE(window.LevelTimer().isActive());
  EXPECT_EQ(m_audio.ChannelIsActive(21), BASS_ACTIVE_PLAYING);
  EXPECT_EQ(Text(window.Bar().lmsgRadyoAdi()), "Radyo A");
}

TEST_F(PlaybackWindowTest, AStopFromTheDesktopClearsTheStationAsTheWindowsOwnDoes) {
  TfrmMain& window = Window();
  window.LevelTimer().stop();
  Play(window, {"Radyo A", "http://radio.example/live", ""});
  ShowBarsAndClock(window, m_audio, m_edges.ticks);
  m_wired->mpris->StopPlayback();
  // Stopping frees the stream at once, with no events to process in between. The name stays on the
  // line because PlayCurrent, further down, opens that same station without a row being chosen.
  EXPECT_FALSE(m_audio.IsAlive(21));
  EXPECT_EQ(window.Player().Snapshot().state, PlayerState::kStopped);
  EXPECT_EQ(DesktopStatus(window), MprisStatus::kStopped);
  EXPECT_EQ(Text(window.Bar().lmsgRadyoAdi()), "Radyo A");
  EXPECT_EQ(Text(window.Bar().lKbps()), "");
  EXPECT_FALSE(window.LevelTimer().isActive());
  EXPECT_EQ(Text(window.Bar().lDinlemeSuresi()), "00:00:00");
  EXPECT_TRUE(SpectrumBlank(window));

  // Play again from the desktop: the same station opens anew.
  m_wired->mpris->PlayCurrent();
  while (window.Player().RunningWorkers() > 0) {
    QCoreApplication::processEvents();
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(DesktopStatus(window), MprisStatus::kPlaying);
  EXPECT_EQ(Text(window.Bar().lmsgRadyoAdi()), "Radyo A");
}

// Runs the window's thread until the openings in progress ended.
void RunOpenings(TfrmMain& window) {
  while (window.Player().RunningWorkers() > 0) {
    QCoreApplication::processEvents();
  }
  QCoreApplication::processEvents();
}

TEST_F(PlaybackWindowTest, AClickOnTheSpectrumBoxStopsAndPlaysAgainAndADragMovesTheWindow) {
  TfrmMain& window = Window();
  Play(window, {"Radyo A", "http://radio.example/live", ""});
  ASSERT_EQ(DesktopStatus(window), MprisStatus::kPlaying);
  // Stopping takes effect within the click, so it is checked straight away. The second click
  // starts a new opening, which has to be run to its end first.
  QTest::mouseClick(window.Bar().PaintFrame(), Qt::LeftButton, {}, QPoint(40, 20));
  EXPECT_EQ(window.Player().Snapshot().state, PlayerState::kStopped);
  EXPECT_FALSE(m_audio.IsAlive(21));
  QTest::mouseClick(window.Bar().PaintFrame(), Qt::LeftButton, {}, QPoint(40, 20));
  RunOpenings(window);
  EXPECT_EQ(DesktopStatus(window), MprisStatus::kPlaying);
  EXPECT_EQ(Text(window.Bar().lmsgRadyoAdi()), "Radyo A");

  int drags = 0;
  QObject::connect(&window, &TfrmMain::dragStarted, [&] { ++drags; });
  // The move from (10, 10) to (40, 30) is long enough to count as a drag. The release that follows
  // must then not be taken for a click, or the station would stop.
  QTest::mousePress(window.Bar().PaintFrame(), Qt::LeftButton, {}, QPoint(10, 10));
  QTest::mouseMove(window.Bar().PaintFrame(), QPoint(40, 30));
  QTest::mouseRelease(window.Bar().PaintFrame(), Qt::LeftButton, {}, QPoint(40, 30));
  EXPECT_EQ(drags, 1);
  // The window moved instead: nothing stopped.
  EXPECT_EQ(DesktopStatus(window), MprisStatus::kPlaying);
}

TEST_F(PlaybackWindowTest, SpaceStopsAndPlaysUnlessATextFieldHasTheFocus) {
  TfrmMain& window = Window();
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  Play(window, {"Radyo A", "http://radio.example/live", ""});
  window.Pages().PageControl()->setCurrentIndex(0);
  // With the focus here, the space has to arrive as text and leave the player alone. The field is
  // on the first page, so that page is brought to the front before the focus is set.
  window.Pages().tKriter()->setFocus();
  QTest::keyClick(window.Pages().tKriter(), Qt::Key_Space);
  EXPECT_EQ(window.Pages().tKriter()->text(), " ");
  EXPECT_EQ(DesktopStatus(window), MprisStatus::kPlaying);

  QWidget* tabs = window.Pages().PageControl()->tabBar();
  tabs->setFocus();
  QTest::keyClick(tabs, Qt::Key_Space);
  EXPECT_EQ(window.Player().Snapshot().state, PlayerState::kStopped);
  QTest::keyClick(tabs, Qt::Key_Space);
  RunOpenings(window);
  EXPECT_EQ(DesktopStatus(window), MprisStatus::kPlaying);
}

TEST_F(PlaybackWindowTest, TheTrayMenuStopsAndPlays) {
  TfrmMain& window = Window();
  Play(window, {"Radyo A", "http://radio.example/live", ""});
  // Opens the menu as a right click on the tray icon does. The item is found through mmDurdur()
  // and not by its text, because the text changes between "Durdur" and "Çal" with the state.
  auto choose = [&] {
    window.Tray().WMTrayIcon(kTrayRightButtonDown);
    EXPECT_TRUE(window.Tray().isVisible());
    QTest::mouseClick(&window.Tray(), Qt::LeftButton, {},
                      window.Tray().actionGeometry(window.Tray().mmDurdur()).center());
  };
  EXPECT_EQ(window.Tray().mmDurdur()->text().toStdString(), "Durdur");
  choose();
  EXPECT_EQ(window.Player().Snapshot().state, PlayerState::kStopped);
  EXPECT_EQ(window.Tray().mmDurdur()->text().toStdString(), "Çal");
  choose();
  RunOpenings(window);
  EXPECT_EQ(DesktopStatus(window), MprisStatus::kPlaying);
  EXPECT_EQ(window.Tray().mmDurdur()->text().toStdString(), "Durdur");
}

// The notification option on "Ayarlar": off at first, kept in the configuration file the moment
// it is picked, followed from the next title on, and back after a restart.
TEST_F(PlaybackWindowTest, TheNotificationOptionIsKeptAndFollowedFromTheNextTitle) {
  using Songs = std::vector<std::pair<std::string, std::string>>;
  const std::string ini = DataFile("melodivanta.ini");
  m_data.Write("melodivanta.ini", "[Melodivanta]\r\nShareHost=share.example\r\n");
  TfrmMain& window = Window();
  DropDownList* option = window.Settings().aBildirimGoster();
  EXPECT_EQ(Text(window.Settings().laBildirimGoster()), "Şarkı değişince bildirim göster");
  EXPECT_EQ(option->currentIndex(), kNo);
  EXPECT_GT(option->geometry().top(), window.Settings().aGorevCubugundaGoster()->geometry().top());
  Play(window, {"Radyo A", "http://radio.example/live", ""});

  // The station sends a title while the window is folded away.
  auto nextTitle = [&](const std::string& title) {
    window.hide();
    m_audio.SetTags(21, BASS_TAG_META, {"StreamTitle='" + title + "';"});
    m_audio.FireSync(21, BASS_SYNC_META);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Text(window.Bar().lmsgCalanSarki()) == title; }));
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  };
  nextTitle("Bir");
  EXPECT_EQ(m_notifier.Songs(), Songs{});

  PickWithMouse(option, kYes);
  EXPECT_TRUE(LoadConfig(ini).songNotifications);
  // Picking the option adds one line and leaves the rest of the file as it was. "Bir" came while
  // the option was off and is not announced afterwards; "İki" is the first title to be.
  EXPECT_EQ(ReadWholeFile(ini),
            "[Melodivanta]\r\nShareHost=share.example\r\nSongNotifications=1\r\n");
  nextTitle("İki");
  EXPECT_EQ(m_notifier.Songs(), (Songs{{"Radyo A", "İki"}}));

  PickWithMouse(option, kNo);
  EXPECT_FALSE(LoadConfig(ini).songNotifications);
  nextTitle("Üç");
  EXPECT_EQ(m_notifier.Songs(), (Songs{{"Radyo A", "İki"}}));

  // Switched on again before the restart, so that the new window's "yes" can come only from the
  // file and not from the initial "no".
  PickWithMouse(option, kYes);
  m_window.reset();
  m_config = LoadConfig(ini);
  EXPECT_EQ(Window().Settings().aBildirimGoster()->currentIndex(), kYes);
}

}  // namespace
}  // namespace mv::testing
