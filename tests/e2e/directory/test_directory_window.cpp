#include <QTableView>
#include <QTest>

#include "base/file_io.h"
#include "catalogue/directory_stations.h"
#include "catalogue/scrambler.h"
#include "directory_stand_in.h"
#include "gui/window_fixture.h"
#include "lang/cp1254.h"
#include "window/click_label.h"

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
  EXPECT_TRUE(window.Pages().btnGuncelle()->text().contains(QStringLiteral("Güncelleniyor")));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return window.Pages().btnGuncelle()->text() == QStringLiteral("       Güncelle"); },
      30000));
  EXPECT_EQ(directory.Paths("/ok/json/stations/search").size(), 2u);
  EXPECT_GT(grid->model()->rowCount(), 200);

  // Double-clicking the first station plays it, and the directory hears of it once.
  const ScrambleKeys keys{m_config.scrambleStartKey, m_config.scrambleMultiplier,
                          m_config.scrambleAddend};
  const StationRows& rows = window.Catalogue().rows();
  int row = window.Catalogue().visibleRow(0);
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
  QTest::qWait(300);
  EXPECT_EQ(window.Player().Stream(), 21u);
  EXPECT_EQ(directory.Paths("/ok/json/url/"), std::vector<std::string>{"/ok/json/url/" + *uuid});
}

}  // namespace
}  // namespace mv::testing
