#include <QLocale>
#include <QTime>
#include <cerrno>

#include "base/file_io.h"
#include "catalogue/station_file.h"
#include "pages_fixture.h"
#include "window/catalogue_time_text.h"

namespace mv::testing {
namespace {

class UpdateTest : public PagesTest {};

TEST_F(UpdateTest, ClearsTheSearchAndShowsItsCaptionWhileDownloading) {
  LoadCatalogue({{"Eski A"}, {"Eski B"}});
  MakePages("radio.example:8642");
  Type("B");
  std::vector<std::string> seen;
  download = [&](const std::string& url, const std::string& path) {
    seen = {url, path, btnGuncelle->text().toStdString(), tKriter->text().toStdString()};
    StationRows rows = RowsOf({{"Yeni 1"}, {"Yeni 2"}, {"Yeni 3"}}, CatalogueShape());
    WriteFileAtomically(path, BuildStationFile(rows));
    return true;
  };
  pages->btnGuncelleClick();
  EXPECT_EQ(seen, (std::vector<std::string>{"http://radio.example:8642/radiolist.zip?t=12:34:56",
                                            catalogueFile, "       Güncelleniyor", ""}));
  EXPECT_EQ(events, std::vector<std::string>{"wait 1000"});
  EXPECT_EQ(Names(*Grid), (std::vector<std::string>{"Yeni 1", "Yeni 2", "Yeni 3"}));
  EXPECT_EQ(lRadyoSayisi->text(), QStringLiteral("Radyo Sayısı :3 "));
  EXPECT_EQ(btnGuncelle->text(), QStringLiteral("       Güncelle"));
}

TEST_F(UpdateTest, AFailureShowsItsErrorAndPutsTheCaptionBack) {
  MakePages();
  download = [](const std::string&, const std::string& path) -> bool {
    throw FileError(path, EACCES, "create");
  };
  pages->btnGuncelleClick();
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(btnGuncelle->text(), QStringLiteral("       Güncelle"));
  EXPECT_FALSE(catalogue->isOpen());
}

TEST(CatalogueTimeText, LongTimeFormatWithoutTheZoneAndSafeInAnAddress) {
  struct Case {
    QLocale::Language language;
    QLocale::Territory territory;
    const char* expected;
  };
  const Case cases[] = {
      {QLocale::Turkish, QLocale::Turkey, "07:08:09"},
      {QLocale::German, QLocale::Germany, "07:08:09"},
      {QLocale::Finnish, QLocale::Finland, "7.08.09"},
      {QLocale::English, QLocale::UnitedStates, "7:08:09%20AM"},
  };
  for (const Case& c : cases) {
    QLocale locale(c.language, c.territory);
    SCOPED_TRACE(locale.timeFormat(QLocale::LongFormat).toStdString());
    EXPECT_EQ(CatalogueTimeText(locale, QTime(7, 8, 9)), c.expected);
  }
}

}  // namespace
}  // namespace mv::testing
