/*
 * Starts the player's main window under different data files, settings, command lines and audio
 * results, and checks what it shows, opens, saves and reports up to its closing. Whatever a start
 * should find has to be in place before Create() or Show(), because the start itself acts on it.
 * The assertions then read the widgets, the files left in the data folder and the calls noted by
 * the fixture's fakes. Those notes outlive a window, so a test that starts more than once clears
 * them or counts on from the earlier total.
 */
#include <sys/stat.h>

#include <QLabel>
#include <QSlider>
#include <QTabWidget>
#include <algorithm>
#include <filesystem>

#include "app/settings_record.h"
#include "base/file_io.h"
#include "catalogue/scrambler.h"
#include "catalogue/station_file.h"
#include "gui/window_fixture.h"
#include "window/settings_page.h"

namespace mv::testing {
namespace {

using StartupTest = WindowTest;

TEST_F(StartupTest, PlacementByTheCatalogueFile) {
  const QRect screen = ScreenArea();
  struct Case {
    const char* what;
    int catalogueRows;  // -1: no file, 0: an empty file
    // The last two rows keep the same distance from the screen's corner: 425 - 420 leaves 5 pixels
    // at the right, and 455 - 413 and 164 - 122 both leave 42 below. Only the height differs, 413
    // unfolded against 122 folded.
    QRect geometry;
  } cases[] = {
      {"no catalogue", -1, QRect(455, 198, 420, 413)},
      {"empty catalogue", 0, QRect(screen.width() - 425, screen.height() - 455, 420, 413)},
      {"catalogue with stations", 3, QRect(screen.width() - 425, screen.height() - 164, 420, 122)},
  };
  for (const Case& c : cases) {
    // The cases share one data folder, so the file of the case before must go first; the "no
    // catalogue" case writes nothing and relies on this.
    std::remove(DataFile("melodivanta.lst").c_str());
    if (c.catalogueRows == 0) {
      m_data.Write("melodivanta.lst", "");
    } else if (c.catalogueRows > 0) {
      WriteCatalogue(c.catalogueRows);
    }
    TfrmMain& window = Create();
    EXPECT_EQ(window.geometry(), c.geometry) << c.what;
    // The expected opacity is a fraction, about 0.949, hence a tolerance instead of an exact
    // comparison.
    EXPECT_NEAR(window.windowOpacity(), 242 / 255.0, 1e-6) << c.what;
  }
}

TEST_F(StartupTest, AudioThatCannotRunEndsTheProgramWithItsMessage) {
  // The version decides which of the two failures is met: with 0x0203 in the high word the start
  // ends with the missing-library message, while 0x0204 below passes that check and gets as far as
  // opening the device.
  m_audio.SetVersion(0x02030000);
  EXPECT_THROW(Create(), ProcessEnded);
  ASSERT_EQ(m_edges.messages.shown.size(), 1u);
  EXPECT_EQ(m_edges.messages.shown[0].text, "BASS.DLL kütüphanesi bulunamadı..");
  EXPECT_EQ(m_edges.messages.shown[0].icon, MessageBoxes::Icon::kError);
  EXPECT_FALSE(m_edges.messages.shown[0].owned);

  // The message of the first attempt is still in the list and would make the count below 2.
  m_edges.messages.shown.clear();
  m_audio.SetVersion(0x02040011);
  m_audio.SetInitResult(false);
  EXPECT_THROW(Create(), ProcessEnded);
  ASSERT_EQ(m_edges.messages.shown.size(), 1u);
  // rfind(prefix, 0) can match at position 0 only, so this is a "starts with" test; the error code
  // that follows is left open.
  EXPECT_EQ(m_edges.messages.shown[0].text.rfind("Cant initialize device\r\n(error code: ", 0), 0u)
      << m_edges.messages.shown[0].text;
  EXPECT_TRUE(m_edges.messages.shown[0].owned);
}

TEST_F(StartupTest, FirstStartWithoutFiles) {
  TfrmMain& window = Show();
  // A missing catalogue does not start the download with the fixture's default source, whereas an
  // empty one does, as does the directory source in the next test.
  EXPECT_EQ(m_edges.updater.runs, 0);
  EXPECT_EQ(window.Bar().lmsgCalanSarki()->text(),
            QStringLiteral("Online müzik dinlemenin keyfini yaşayın!.."));
  EXPECT_EQ(window.Bar().lmsgRadyoAdi()->text(), QString());
  EXPECT_EQ(window.Station().StationWeb, "radyo.example");
  EXPECT_EQ(window.Pages().PageControl()->currentIndex(), 0);
  EXPECT_EQ(window.Bar().sndBar()->value(), 100);
  // No station is stored yet: nothing opens, and the watchdog finds no service to miss.
  EXPECT_TRUE(m_streams.opened.empty());
  EXPECT_TRUE(window.WatchdogTimer().isActive());
  // The handler is called directly, so the test need not wait for the timer; the title and station
  // name must come out unchanged.
  window.TimerKontrolTimer();
  EXPECT_EQ(window.Bar().lmsgRadyoAdi()->text(), QString());
  EXPECT_EQ(window.Bar().lmsgCalanSarki()->text(),
            QStringLiteral("Online müzik dinlemenin keyfini yaşayın!.."));
  ASSERT_EQ(m_edges.banner.Navigated().size(), 1u);
  // Only the beginning of the address is compared, up to "cid="; the value after it is not
  // checked.
  EXPECT_EQ(m_edges.banner.Navigated()[0].rfind(
                "http://radyo.example/melodivantaplayer.asp?q=melodivantaplayer&v=2.7.0&cid=", 0),
            0u)
      << m_edges.banner.Navigated()[0];
}

TEST_F(StartupTest, AFirstStartThatTakesTheDirectoryAsksForTheCatalogue) {
  m_config.catalogueSource = CatalogueSource::kDirectory;
  Show();
  EXPECT_EQ(m_edges.updater.runs, 1);
}

TEST_F(StartupTest, EmptyCatalogueStartsTheDownloadAndStationsAreCounted) {
  m_data.Write("melodivanta.lst", "");
  Show();
  EXPECT_EQ(m_edges.updater.runs, 1);

  m_window.reset();
  WriteCatalogue(1200);
  TfrmMain& window = Show();
  // The count is still the 1 of the first start, so a catalogue with rows added no second
  // download.
  EXPECT_EQ(m_edges.updater.runs, 1);
  EXPECT_EQ(window.Catalogue().visibleCount(), 1200);
  EXPECT_EQ(window.Pages().lRadyoSayisi()->text(), QStringLiteral("Radyo Sayısı :1200 "));
}

TEST_F(StartupTest, ADownloadThatBringsNoCatalogueIsShownAndTheStartGoesOn) {
  m_data.Write("melodivanta.lst", "");
  // The updater fails by throwing, and the start has to turn that into one message. The stored
  // station and the banner are checked afterwards because they show that the remaining steps still
  // ran.
  m_edges.updater.fails = [] { throw StationDataError(); };
  TSettingsRecord record;
  record.StationName = "Radyo Deneme";
  record.StationUrl = "http://127.0.0.1:1/stream";
  WriteSettings(record);
  TfrmMain& window = Show();
  EXPECT_EQ(m_edges.updater.runs, 1);
  ASSERT_EQ(m_edges.messages.shown.size(), 1u);
  EXPECT_EQ(m_edges.messages.shown[0].text, "The data is incorrect");
  EXPECT_EQ(window.Bar().lmsgRadyoAdi()->text(), QStringLiteral("Radyo Deneme"));
  EXPECT_EQ(m_streams.opened, std::vector<std::string>{"http://127.0.0.1:1/stream"});
  EXPECT_EQ(m_edges.banner.Navigated().size(), 1u);
}

TEST_F(StartupTest, StoredStationAndOptions) {
  TSettingsRecord record;
  record.StationName = "Radyo Deneme";
  record.StationUrl = "http://127.0.0.1:1/stream";
  record.LanguageName = "English";
  record.OpenLastStationIndex = 1;
  // An index of -1 is no entry of the list; the start is expected to show entry 0 for it.
  record.MessengerIndex = -1;
  record.StayOnTopIndex = 1;
  // Index 1 is the second entry, whose text comes from key 031 of the language file below, so "No"
  // proves both the stored index and the loaded language.
  record.TaskbarIndex = 1;
  WriteSettings(record);
  WriteLanguage("English.lng", "[LangOptions]\n030=Yes\n031=No\n");
  TfrmMain& window = Show();
  EXPECT_EQ(window.Bar().lmsgRadyoAdi()->text(), QStringLiteral("Radyo Deneme"));
  EXPECT_EQ(window.Settings().aAcilistaSonCalanRadyoyuAc()->currentIndex(), 1);
  EXPECT_EQ(window.Settings().aMSNSecim()->currentIndex(), 0);
  EXPECT_EQ(window.Settings().aGorevCubugundaGoster()->currentText(), QStringLiteral("No"));
  EXPECT_TRUE(m_streams.opened.empty());
  // With opening the last station turned off the watchdog stays stopped too, unlike on a first
  // start without settings, where it runs.
  EXPECT_FALSE(window.WatchdogTimer().isActive());
  EXPECT_FALSE(window.StayOnTop());
}

TEST_F(StartupTest, TheLastStationOpensWithItsWholeAddress) {
  // The addresses are 119 and 81 characters long, well beyond the 40 and 30 given to name and
  // code, so a cut at any stage between file and player would show in the exact comparisons at the
  // end.
  const std::string url = "http://127.0.0.1:1/" + std::string(100, 'u');
  const std::string web = "http://radyo.example/" + std::string(60, 'w');
  StationRows favourites(FavouritesShape());
  StationRecord record;
  record.setText(StationField::kRadyoAdi, "Uzun", 40);
  record.setText(StationField::kRadyoKodu, "uzun", 30);
  // The station file holds addresses scrambled while the settings record below takes them plain,
  // so the same address is written in two forms.
  record.setText(StationField::kUrl, ScrambleText(url, ScrambleKeys{}), kAddressWidth);
  record.setText(StationField::kWeb, ScrambleText(web, ScrambleKeys{}), kAddressWidth);
  favourites.append(record);
  WriteFileAtomically(DataFile("melodivanta.fvr"), BuildStationFile(favourites));
  TSettingsRecord stored;
  stored.StationName = "Uzun";
  stored.StationCode = "uzun";
  stored.StationUrl = url;
  stored.StationWeb = web;
  WriteSettings(stored);
  TfrmMain& window = Show();
  EXPECT_EQ(m_streams.opened, std::vector<std::string>{url});
  EXPECT_EQ(window.Station().StationWeb, web);
}

TEST_F(StartupTest, StayOnTopIsAppliedFromTheStoredChoice) {
  TSettingsRecord record;
  // Index 0 means yes and 1 means no: the test with 1 stored expects a window that does not stay
  // on top.
  record.StayOnTopIndex = 0;
  WriteSettings(record);
  EXPECT_TRUE(Show().StayOnTop());
}

TEST_F(StartupTest, WithoutASettingsFileTheWindowStaysOnTopAsItsListShows) {
  TfrmMain& window = Show();
  EXPECT_EQ(window.Settings().aUstteGoster()->currentIndex(), 0);
  EXPECT_TRUE(window.StayOnTop());
}

TEST_F(StartupTest, LanguageSwitchKeepsTheStoredStationAndOptions) {
  TSettingsRecord record;
  record.StationName = "Radyo Deneme";
  record.StationCode = "abc123";
  record.LanguageName = "Türkçe";
  // The options are all 1, which differs from both 0 and -1, so an option reset by the language
  // switch would be noticed.
  record.OpenLastStationIndex = 1;
  record.MessengerIndex = 1;
  record.StayOnTopIndex = 1;
  record.TaskbarIndex = 1;
  WriteSettings(record);
  WriteLanguage("English.lng", "[LangOptions]\n002=About\n");
  TfrmMain& window = Show({"lang=English"});
  EXPECT_EQ(window.LanguageName(), "English");
  EXPECT_EQ(window.Bar().lBilgi()->text(), QStringLiteral("About"));
  EXPECT_EQ(window.Station().StationName, "Radyo Deneme");

  TSettingsRecord stored = StoredSettings();
  // Only the language may differ: the whole record is compared, so a save that drops or alters
  // another field fails here.
  record.LanguageName = "English";
  EXPECT_EQ(stored, record);
}

TEST_F(StartupTest, LanguageSwitchWithoutSettingsFile) {
  Show({"lang=English"});
  TSettingsRecord stored = StoredSettings();
  EXPECT_EQ(stored.LanguageName, "English");
  EXPECT_EQ(stored.StationName, "");
  // The switch creates a settings file although there was none, and an option nobody has chosen is
  // stored as -1, not as the entry a list happens to show.
  EXPECT_EQ(stored.OpenLastStationIndex, -1);
}

TEST_F(StartupTest, ShortSettingsFileIsTreatedAsMissing) {
  m_data.Write("melodivanta.dta", std::string(100, 'x'));
  TfrmMain& window = Show();
  EXPECT_EQ(window.Settings().aUstteGoster()->count(), 2);
  EXPECT_EQ(window.Settings().aUstteGoster()->currentIndex(), 0);
}

TEST_F(StartupTest, CommandLinePlaylistGivesTheStation) {
  // Write() returns the full path, which serves as the command line argument. The upper-case
  // extension checks that a playlist is recognised whatever its case.
  const std::string playlist =
      m_data.Write("Liste.M3U", "#EXTM3U\n#EXTINF:-1,Radyo Liste\nhttp://127.0.0.1:1/liste\n");
  // The first start (no settings file yet) is how the file manager usually starts the player.
  for (bool firstStart : {true, false}) {
    SCOPED_TRACE(firstStart);
    m_window.reset();
    m_streams.opened.clear();
    // The second pass needs a settings file of known content, so this replaces whatever the first
    // start may have left.
    if (!firstStart) WriteSettings(TSettingsRecord{});
    TfrmMain& window = Show({playlist});
    EXPECT_EQ(window.Station().StationUrl, "http://127.0.0.1:1/liste");
    EXPECT_EQ(window.Bar().lmsgRadyoAdi()->text(), QStringLiteral("Radyo Liste"));
    EXPECT_EQ(m_streams.opened, std::vector<std::string>{"http://127.0.0.1:1/liste"});
  }
}

TEST_F(StartupTest, CloseButtonStopsAndClosesTheTables) {
  WriteCatalogue(2);
  TfrmMain& window = Show();
  window.btnKapatClick();
  EXPECT_TRUE(window.AppClosing());
  EXPECT_FALSE(window.isVisible());
  // This is what sets the close button apart from the tray's close in the next test, after which
  // the catalogue is still open.
  EXPECT_FALSE(window.Catalogue().isOpen());
  EXPECT_FALSE(window.Favourites().isOpen());
}

TEST_F(StartupTest, TrayCloseSkipsTheCloseHandlers) {
  WriteCatalogue(2);
  TfrmMain& window = Show();
  window.mmKapatClick();
  EXPECT_TRUE(window.AppClosing());
  EXPECT_EQ(m_edges.tray.deletes, 1);
  EXPECT_TRUE(window.Catalogue().isOpen());
  // Destroying the window does the remaining work: it frees the audio as the last call and deletes
  // the tray icon again, which takes the count from 1 to 2.
  m_window.reset();
  const std::vector<std::string> calls = m_audio.Calls();
  EXPECT_EQ(calls.back(), "Free");
  EXPECT_EQ(m_edges.tray.deletes, 2);
}

// A settings, favourites or history file the player cannot read would be written over by its
// next save: each is moved aside (NAME.bad, its bytes as they were), the user is told once, and
// the start goes on as without it.
TEST_F(StartupTest, FilesItCannotReadAreMovedAsideOnceAndTheStartGoesOn) {
  std::string history;
  // Each line has 41 bytes plus the digits of i, about 2.7 MB in all.
  for (int i = 0; i < 60000; ++i) history += "2026-12-24T15:04:52Z\tRadyo\tŞarkı " + std::to_string(i) + " uzun\n";
  const std::string favourites = "not a station file, but the user's own bytes";
  // One byte over the limit is the smallest size that is refused.
  const std::string settings(kSmallFileLimit + 1, 's');
  m_data.Write("melodivanta.hst", history);
  m_data.Write("melodivanta.fvr", favourites);
  m_data.Write("melodivanta.dta", settings);
  // A leftover .bad file must not block the move; further down it is expected to hold the new
  // bytes.
  m_data.Write("melodivanta.fvr.bad", "an older one");
  TfrmMain& window = Show();
  EXPECT_TRUE(window.isVisible());
  ASSERT_EQ(m_edges.messages.shown.size(), 3u);
  for (const char* name : {"melodivanta.hst", "melodivanta.fvr", "melodivanta.dta"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(FileExists(DataFile(name)));
    // Together with the total of 3 this proves one message for each file, and that it names the
    // place the file went to.
    EXPECT_EQ(std::count_if(m_edges.messages.shown.begin(), m_edges.messages.shown.end(),
                            [&](const auto& shown) {
                              return shown.text.find(DataFile(name) + ".bad") != std::string::npos;
                            }),
              1);
  }
  // The explicit 8 MiB limit leaves room for the 2.7 MB. Comparing inside EXPECT_TRUE keeps a
  // mismatch from printing both texts in full.
  EXPECT_TRUE(ReadWholeFile(DataFile("melodivanta.hst.bad"), 8u << 20) == history);
  EXPECT_EQ(ReadWholeFile(DataFile("melodivanta.fvr.bad")), favourites);
  EXPECT_TRUE(ReadWholeFile(DataFile("melodivanta.dta.bad"), 8u << 20) == settings);
  // The start went on: the language, the options and the banner.
  EXPECT_EQ(window.Settings().aUstteGoster()->count(), 2);
  EXPECT_FALSE(m_edges.banner.Navigated().empty());

  // The next start finds nothing to tell.
  m_window.reset();
  m_edges.messages.shown.clear();
  Show();
  EXPECT_TRUE(m_edges.messages.shown.empty());
}

TEST_F(StartupTest, AFifoInPlaceOfAFileIsRefusedAtOnce) {
  // Opening a FIFO for reading waits for a writer: the window never came up.
  struct Case {
    const char* name;
    bool asArgument;
    bool refused;  // shown as an error; the others count as empty and are never opened
  } cases[] = {
      {"melodivanta.fvr", false, true},
      {"melodivanta.lst", false, false},
      {"melodivanta.dta", false, false},
      {"Radyo.pls", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_window.reset();
    m_edges.messages.shown.clear();
    const std::string fifo = DataFile(c.name);
    // mkfifo fails when the name already exists, so each pass depends on the clean-up at the end
    // of the pass before.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    if (c.asArgument) WriteSettings(TSettingsRecord{});
    TfrmMain& window =
        Show(c.asArgument ? std::vector<std::string>{fifo} : std::vector<std::string>{});
    EXPECT_TRUE(window.isVisible());
    if (c.refused) {
      ASSERT_EQ(m_edges.messages.shown.size(), 1u);
      EXPECT_NE(m_edges.messages.shown[0].text.find("Cannot read file \"" + fifo +
                                                    "\". It is not a regular file."),
                std::string::npos);
    } else {
      EXPECT_TRUE(m_edges.messages.shown.empty());
    }
    m_window.reset();
    // remove() merely returns false for a path that is gone, so the same clean-up serves the FIFOs
    // that were moved and those left in place.
    std::filesystem::remove(fifo);
    // The favourites' FIFO was moved aside.
    std::filesystem::remove(fifo + ".bad");
    // A settings file left by an earlier pass would stand in the way of the FIFO of that name.
    std::filesystem::remove(DataFile("melodivanta.dta"));
  }
}

TEST_F(StartupTest, AFailingHandlerIsShownAndTheProgramGoesOn) {
  TfrmMain& window = Show();
  // The settings file cannot be written where a folder stands.
  m_data.Write("melodivanta.dta/blocker", "");
  // Picking an entry makes the window save its settings, which fails at the folder; the error has
  // to end as a message and not leave the event loop.
  PickWithMouse(window.Settings().aGorevCubugundaGoster(), 1);
  ASSERT_EQ(m_edges.messages.shown.size(), 1u);
  EXPECT_NE(m_edges.messages.shown[0].text.find("melodivanta.dta"), std::string::npos)
      << m_edges.messages.shown[0].text;
  // A second handler must still work after the failure: it folds the window to the 122 pixels seen
  // in the placement test.
  window.btYukariClick();
  EXPECT_EQ(window.height(), 122);
}

}  // namespace
}  // namespace mv::testing
