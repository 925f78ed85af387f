// The listening menu on the real player and favourites transfer: what a user's clicks do to the
// recording and the favourites.

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <optional>

#include "base/file_io.h"
#include "catalogue/scrambler.h"
#include "fakes/fake_audio_library.h"
#include "fakes/fake_station_list_files.h"
#include "fakes/fake_tick_clock.h"
#include "fakes/fake_window_edges.h"
#include "unit/temp_folder.h"
#include "window/favourites_transfer.h"
#include "window/listening_menu.h"
#include "window/player_thread.h"
#include "lang/cp1254.h"

namespace mv {
namespace {

namespace fs = std::filesystem;

constexpr AudioHandle kStream = 9;

// The menu needs a source of station steps, so this one refuses both directions and ignores its
// listener. Stepping therefore cannot change the station behind the recording and favourites
// tests.
struct NoSteps final : StationSteps {
  bool CanStep(StationStep) const override { return false; }
  void Step(StationStep) override {}
  void SetChangeListener(std::function<void()>) override {}
};

// The listening menu over the real player and favourites transfer: what it asks for, carried
// out as the window carries it out.
class MenuOnExtras : public ::testing::Test {
 protected:
  // The player and the transfer are built from references to other members, so this works only
  // while those members are declared above them. The stream is scripted before Play asks for its
  // address.
  MenuOnExtras()
      : m_player({m_audio, m_texts, m_clock, "radyo.example", m_thread.Poster(),
                  fs::path(m_folder.path()) / "rec", {}}),
        m_transfer({*m_favourites, m_keys, m_folder.path() + "/melodivanta.fvr"}, m_texts,
                   m_messages, nullptr) {
    FakeStreamScript script;
    script.handle = kStream;
    script.tags[BASS_TAG_HTTP] = {"HTTP/1.0 200 OK", "Content-Type: audio/aacp"};
    m_audio.ScriptStream("http://127.0.0.1:8000/aac", script);
    m_player.SetBufferingPause(std::chrono::milliseconds(0));
    CurrentStation station;
    station.StationName = "Radyo Ş";
    station.StationUrl = "http://127.0.0.1:8000/aac";
    m_player.Play(station);
    // Play returns before the stream sounds, and the wait runs the event loop until the snapshot
    // says it plays. A constructor cannot use ASSERT, so a stream that never starts is reported
    // here and the test body still runs.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_player.Snapshot().streamPlays; }));
    m_favourites->open();
    m_entries = std::make_unique<ListeningEntries>(&m_menu, nullptr, m_files, m_steps, m_texts);
    QObject::connect(m_entries.get(), &ListeningEntries::recordAsked,
                     [this] { m_player.ToggleRecording(); });
    QObject::connect(m_entries.get(), &ListeningEntries::exportChosen,
                     [this](const std::string& file, StationListFormat format) {
                       m_transfer.Export(file, format);
                     });
    QObject::connect(m_entries.get(), &ListeningEntries::importChosen,
                     [this](const std::string& file) {
                       // Counts the imports that returned true, not the stations: importing the
                       // same list twice leaves this at 1, because the second run adds nothing.
                       if (m_transfer.Import(file)) ++m_added;
                     });
    m_receiver.emplace(m_player, [this](PlayerChanges, const PlayerSnapshot& now) {
      m_entries->ShowPlayer(now);
    });
    // The stream already plays at this point, so the menu is given the present snapshot by hand
    // instead of waiting for the next change to reach the receiver.
    m_entries->ShowPlayer(m_player.Snapshot());
  }

  // Opens the menu and clicks the item whose text matches exactly at that moment, so a wrong text
  // for the current state fails the test. ASSERT and FAIL leave only this helper; the calling test
  // goes on.
  void Click(const QString& text) {
    m_menu.popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_menu));
    for (QAction* action : m_menu.actions()) {
      if (action->text() == text) {
        // The item has a usable place only after the menu is laid out on the screen, which is why
        // the wait comes first. The pointer moves there before the press, as a user's would.
        const QPoint at = m_menu.actionGeometry(action).center();
        QTest::mouseMove(&m_menu, at);
        QTest::mouseClick(&m_menu, Qt::LeftButton, {}, at);
        return;
      }
    }
    FAIL() << "no item " << text.toStdString();
  }

  // The table keeps addresses scrambled and in code page 1254. They are unscrambled first and
  // converted to UTF-8 after that, with the same keys the transfer was given.
  std::vector<std::string> FavouriteAddresses() const {
    std::vector<std::string> out;
    for (int row = 0; row < m_favourites->rows().size(); ++row) {
      out.push_back(
          Cp1254ToUtf8(UnscrambleText(m_favourites->rows().address(row, StationField::kUrl).value(), m_keys)));
    }
    return out;
  }

  // Members are built from here downwards and destroyed in reverse, so the folder outlives the
  // player that records into it and the transfer that saves there.
  testing::TempFolder m_folder;
  FakeAudioLibrary m_audio;
  FakeTickClock m_clock;
  LanguageTexts m_texts;
  testing::FakeMessageBoxes m_messages;
  PlayerThread m_thread;
  // Stands in for the file dialogs: importFile and exportFile are the user's choice, and folders
  // collects where each dialog was opened.
  FakeStationListFiles m_files;
  ScrambleKeys m_keys;
  std::unique_ptr<StationTable> m_favourites = MakeFavouritesTable();
  RadioPlayer m_player;
  FavouritesTransfer m_transfer;
  int m_added = 0;
  NoSteps m_steps;
  QMenu m_menu;
  std::unique_ptr<ListeningEntries> m_entries;
  // Declared last and so destroyed first: its callback uses m_entries, which must still exist
  // whenever a snapshot arrives.
  std::optional<PlayerReceiver> m_receiver;
};

// Recording is one toggle behind one item. The second click finds its item only if the first one
// changed the text from "Kaydet" to "Kaydı Durdur", so the menu's update is tested along with the
// player.
TEST_F(MenuOnExtras, RecordStartsAndStopsThePlayingStream) {
  Click(QStringLiteral("Kaydet"));
  EXPECT_TRUE(m_player.Snapshot().recording);
  Click(QStringLiteral("Kaydı Durdur"));
  EXPECT_FALSE(m_player.Snapshot().recording);
  EXPECT_TRUE(m_messages.shown.empty());
}

TEST_F(MenuOnExtras, ImportAddsWhatIsNewAndSaysHowMany) {
  const std::string list = m_folder.path() + "/list.m3u";
  // One entry has a usable address and one points at a local file. The first import counts 1
  // added, 0 known, 1 unusable; the second finds the same address again and counts 0, 1, 1.
  std::ofstream(list) << "#EXTM3U\n#EXTINF:-1,Bir\nhttp://127.0.0.1/bir\n"
                         "#EXTINF:-1,Yerel\nfile:///etc/passwd\n";
  m_files.importFile = list;
  Click(QStringLiteral("Favorileri İçe Aktar"));
  Click(QStringLiteral("Favorileri İçe Aktar"));
  EXPECT_EQ(FavouriteAddresses(), std::vector<std::string>{"http://127.0.0.1/bir"});
  EXPECT_EQ(m_added, 1);
  ASSERT_EQ(m_messages.shown.size(), 2U);
  EXPECT_EQ(m_messages.shown[0].text,
            "Eklenen istasyon: 1\nZaten favorilerde: 0\nKullanılamayan: 1");
  EXPECT_EQ(m_messages.shown[1].text,
            "Eklenen istasyon: 0\nZaten favorilerde: 1\nKullanılamayan: 1");

  // What goes out comes back as the same list.
  const std::string out = m_folder.path() + "/out.pls";
  m_files.exportFile = out;
  Click(QStringLiteral("Favorileri Dışa Aktar"));
  // The .pls name has to lead to the Pls format, so the file is compared byte for byte with a
  // direct export. The next check makes sure the two are not merely equal without the station.
  EXPECT_EQ(ReadWholeFile(out), ExportFavourites(*m_favourites, m_keys, StationListFormat::Pls));
  EXPECT_NE(ReadWholeFile(out).find("http://127.0.0.1/bir"), std::string::npos);
}

// The export and import dialogs open where the user keeps music, else documents, else at home,
// as the desktop's user folders name them.
TEST_F(MenuOnExtras, TheDialogsOpenInTheMusicOrDocumentsFolder) {
  const std::string home = m_folder.path() + "/ev";
  fs::create_directories(home + "/ayarlar");
  std::ofstream(home + "/ayarlar/user-dirs.dirs")
      << "XDG_MUSIC_DIR=\"$HOME/Müzik\"\nXDG_DOCUMENTS_DIR=\"$HOME/Belgeler\"\n";
  // Both variables belong to the whole test process, so the old values are kept and put back after
  // the loop. Nothing inside the loop leaves the test early.
  const QByteArray oldHome = qgetenv("HOME");
  const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
  qputenv("HOME", QByteArray::fromStdString(home));
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home + "/ayarlar"));
  struct Case {
    bool music;
    bool documents;
    std::string folder;
  };
  const Case cases[] = {
      {true, true, home + "/Müzik"}, {false, true, home + "/Belgeler"}, {false, false, home}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    for (auto [wanted, name] :
         {std::pair{c.music, "/Müzik"}, std::pair{c.documents, "/Belgeler"}}) {
      // The cases take folders away one by one: both exist, then only documents, then neither.
      // Creating a folder that exists or removing one that does not is no error, so each case can
      // simply state what it wants.
      wanted ? fs::create_directories(home + name) : fs::remove(home + name);
    }
    // Cleared for each case, so that the list holds exactly two entries afterwards, one from the
    // export dialog and one from the import dialog.
    m_files.folders.clear();
    Click(QStringLiteral("Favorileri Dışa Aktar"));
    Click(QStringLiteral("Favorileri İçe Aktar"));
    EXPECT_EQ(m_files.folders, std::vector<std::string>(2, c.folder));
  }
  qputenv("HOME", oldHome);
  qputenv("XDG_CONFIG_HOME", oldConfig);
  EXPECT_TRUE(m_messages.shown.empty());
}

// Plain text holding an address, malformed JSON and an empty playlist must all give the same
// message and add nothing. The messages are cleared before each import, so a count of one belongs
// to that file alone.
TEST_F(MenuOnExtras, FilesThatAreNoStationListsAreTold) {
  struct Case {
    const char* name;
    const char* text;
    const char* message;
  } cases[] = {
      {"notes.txt", "http://127.0.0.1/x\n", "Bu dosya bir istasyon listesi değil."},
      {"broken.json", "{not json", "Bu dosya bir istasyon listesi değil."},
      {"empty.pls", "", "Bu dosya bir istasyon listesi değil."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_messages.shown.clear();
    const std::string file = m_folder.path() + "/" + c.name;
    std::ofstream(file) << c.text;
    m_files.importFile = file;
    Click(QStringLiteral("Favorileri İçe Aktar"));
    ASSERT_EQ(m_messages.shown.size(), 1U);
    EXPECT_EQ(m_messages.shown[0].text, c.message);
  }
  // A file that is gone names itself in the message.
  m_messages.shown.clear();
  m_files.importFile = m_folder.path() + "/gone.m3u";
  Click(QStringLiteral("Favorileri İçe Aktar"));
  ASSERT_EQ(m_messages.shown.size(), 1U);
  EXPECT_NE(m_messages.shown[0].text.find("gone.m3u"), std::string::npos);
  EXPECT_EQ(m_added, 0);
  EXPECT_TRUE(FavouriteAddresses().empty());
}

TEST_F(MenuOnExtras, AnExportThatCannotBeWrittenSaysSo) {
  // "taken" is a plain file, so no path below it can be created. This fails whatever rights the
  // user running the tests has, unlike a folder made read-only.
  std::ofstream(m_folder.path() + "/taken") << "x";
  m_files.exportFile = m_folder.path() + "/taken/out.m3u";
  Click(QStringLiteral("Favorileri Dışa Aktar"));
  ASSERT_EQ(m_messages.shown.size(), 1U);
  EXPECT_EQ(m_messages.shown[0].icon, MessageBoxes::Icon::kError);
}

}  // namespace
}  // namespace mv
