#include <QAbstractItemView>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "base/file_io.h"
#include "catalogue/directory_stations.h"
#include "catalogue/scrambler.h"
#include "directory_stand_in.h"
#include "gui/window_fixture.h"
#include "lang/cp1254.h"
#include "window/click_label.h"
#include "window/directory_country_row.h"
#include "window/settings_page.h"
#include "window/skin_widgets.h"

namespace mv::testing {
namespace {

// The real main window whose catalogue comes from the directory's stand-in.
class DirectoryWindowTest : public WindowTest {
 protected:
  DirectoryWindowTest() {
    m_config.catalogueSource = CatalogueSource::kDirectory;
    m_config.directory.servers = {directory.base("ok")};
    m_realCatalogueUpdate = true;
  }

  DirectoryStandIn directory;
};

TEST_F(DirectoryWindowTest, AFirstStartShowsTheDirectorysStationsAndAPlaySendsItsClick) {
  TfrmMain& window = Show();
  QTableView* grid = window.Pages().Grid();
  ASSERT_TRUE(QTest::qWaitFor([&] { return grid->model()->rowCount() > 200; }, 30000));
  EXPECT_TRUE(FileExists(DataFile("melodivanta.lst")));

  // "Güncelle" refreshes the stations while the window goes on answering.
  QTest::mouseClick(window.Pages().btnGuncelle(), Qt::LeftButton);
  // Read straight after the click, so the text has to change while the click is handled.
  EXPECT_TRUE(window.Pages().btnGuncelle()->text().contains(QStringLiteral("Güncelleniyor")));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return window.Pages().btnGuncelle()->text() == QStringLiteral("       Güncelle"); },
      30000));
  // One search belongs to the first start, the other to the button.
  EXPECT_EQ(directory.Paths("/ok/json/stations/search").size(), 2u);
  EXPECT_GT(grid->model()->rowCount(), 200);

  // Double-clicking the first station plays it, and the directory hears of it once.
  const ScrambleKeys keys{m_config.scrambleStartKey, m_config.scrambleMultiplier,
                          m_config.scrambleAddend};
  const StationRows& rows = window.Catalogue().rows();
  // The grid's first line need not be the catalogue's row 0, so its row is looked up first.
  int row = window.Catalogue().visibleRow(0);
  // The script below is registered under the plain address. Unscrambling with other keys than the
  // window's would give a text that never matches what the player opens.
  std::string url = Cp1254ToUtf8(UnscrambleText(rows.address(row, StationField::kUrl).value(), keys));
  std::optional<std::string> uuid = DirectoryUuid(rows.text(row, StationField::kRadyoKodu));
  ASSERT_TRUE(uuid);
  FakeStreamScript script;
  script.handle = 21;
  script.positions = {{1000, 990, 200, 0}};
  m_audio.ScriptStream(url, script);
  window.Player().SetBufferingPause(std::chrono::milliseconds(0));
  QRect first = grid->visualRect(grid->model()->index(0, 0));
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, first.center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !directory.Paths("/ok/json/url/").empty(); }, 10000));
  // Leaves time for a second click report, which would then appear in the exact comparison below.
  QTest::qWait(300);
  EXPECT_EQ(window.Player().Stream(), 21u);
  EXPECT_EQ(directory.Paths("/ok/json/url/"), std::vector<std::string>{"/ok/json/url/" + *uuid});
}

// The user picks the directory's country on "Ayarlar" from the directory's own list; the ini
// keeps it and the next update asks for it, every country included.
TEST_F(DirectoryWindowTest, TheCountryPickedOnTheSettingsPageIsWhatTheNextUpdateAsksFor) {
  TfrmMain& window = Show();
  QTableView* grid = window.Pages().Grid();
  ASSERT_TRUE(QTest::qWaitFor([&] { return grid->model()->rowCount() > 200; }, 30000));
  QTest::mouseClick(window.Bar().lRadyoListesi(), Qt::LeftButton);
  QTabWidget* pages = window.Pages().PageControl();
  // An ASSERT in a lambda leaves only the lambda; after a failure here the test itself goes on.
  auto openTab = [&](QWidget* page) {
    QTabBar* tabs = pages->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(pages->indexOf(page)).center());
    ASSERT_EQ(pages->currentWidget(), page);
  };

  // The page shown, the directory's countries come and are offered by name.
  DirectoryCountryRow* row = window.Settings().CountryRow();
  openTab(&window.Settings());
  ASSERT_TRUE(QTest::qWaitFor([&] { return row->HasDirectoryList(); }, 15000));
  DropDownList* list = row->aDizinUlkesi();
  QStringList offered;
  for (int i = 0; i < list->count(); ++i) offered << list->itemText(i);
  // The entry for all countries leads and the others follow by name, "Antarctica" in its English
  // form.
  EXPECT_EQ(offered, (QStringList{"Tüm ülkeler", "Almanya", "Antarctica", "Azerbaycan",
                                  "Birleşik Krallık", "Türkiye"}));
  EXPECT_EQ(list->currentText(), QStringLiteral("Türkiye"));
  EXPECT_EQ(directory.Paths("/ok/json/countries").size(), 1u);

  // The button is on the first tab, hence the change of page. Waiting for its resting text works
  // because the click itself changes that text; otherwise the wait could end before the update had
  // begun.
  auto update = [&] {
    openTab(window.Pages().PageControl()->widget(0));
    QTest::mouseClick(window.Pages().btnGuncelle(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window.Pages().btnGuncelle()->text() == QStringLiteral("       Güncelle"); },
        30000));
  };
  struct Case {
    const char* item;
    // The newline belongs to the match, so that a longer value beginning with the same letters
    // would not pass.
    const char* kept;
    // The country parameter comes first when there is one, so "search?hidebroken=true" matches
    // only a search without a country. The start-up search for TR fits neither prefix and is not
    // counted.
    const char* asked;  // the start of the search
    int fewestRows;
    int mostRows;
  } cases[] = {
      // Germany's one station, then every station of every country.
      {"Almanya", "DirectoryCountry=DE\n", "/ok/json/stations/search?countrycode=DE&", 1, 1},
      {"Tüm ülkeler", "DirectoryCountry=\n", "/ok/json/stations/search?hidebroken=true", 250, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    openTab(&window.Settings());
    PickWithMouse(list, QString::fromUtf8(c.item));
    EXPECT_EQ(list->currentText(), QString::fromUtf8(c.item));
    // Read before the update runs, so picking the country must itself have saved it.
    EXPECT_NE(ReadWholeFile(DataFile("melodivanta.ini")).find(c.kept), std::string::npos);
    update();
    EXPECT_EQ(directory.Paths(c.asked).size(), 1u);
    EXPECT_GE(grid->model()->rowCount(), c.fewestRows);
    EXPECT_LE(grid->model()->rowCount(), c.mostRows);
  }
  EXPECT_EQ(LoadConfig(DataFile("melodivanta.ini")).directory.country, "");
}

}  // namespace
}  // namespace mv::testing
