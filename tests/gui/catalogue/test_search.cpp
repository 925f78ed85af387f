/*
 * Types into the search box and checks which catalogue rows the grid shows, which row becomes
 * current and what the count label says. SearchTest loads its seven stations before it makes the
 * pages, while ClosedCatalogueTest makes them without any catalogue.
 */
#include "pages_fixture.h"

namespace mv::testing {
namespace {

using Names = std::vector<std::string>;

// Istanbul is spelled in four ways with dotted and dotless letters, and "Sessiz" has no value in
// its other two fields.
const std::vector<Station> kCatalogue{
    {"Radyo FM", "Ankara", "Pop"}, {"Kral", "ISTANBUL", "Fm Hits"},
    {"Best", "İSTANBUL", "Rock"},  {"Süper", "İstanbul", "Pop Rock"},
    {"Metro", "istanbul", "Pop"},  {"Sessiz", std::nullopt, std::nullopt},
    {"Urfa Sesi", "Şanlıurfa", "Türkü"},
};

class SearchTest : public PagesTest {
 protected:
  void SetUp() override {
    LoadCatalogue(kCatalogue);
    MakePages();
    pages->ShowStationCount();
  }
};

struct SearchCase {
  const char* text;
  Names shown;
};

// "fm" finds "Radyo FM" by its name and "Kral" by "Fm Hits", so more than the name is searched.
// "pop " keeps its blank and therefore finds only "Pop Rock".
TEST_F(SearchTest, TypedTextFiltersTheViewWithTurkishLettersAndCaseFolded) {
  const std::vector<std::string> istanbul{"Kral", "Best", "Süper", "Metro"};
  const SearchCase cases[] = {
      {"fm", {"Radyo FM", "Kral"}}, {"istanbul", istanbul},   {"İstanbul", istanbul},
      {"ISTANBUL", istanbul},       {"sanliurfa", {"Urfa Sesi"}}, {"şanlı", {"Urfa Sesi"}},
      {"turku", {"Urfa Sesi"}},     {"pop ", {"Süper"}},      {"Sessiz", {"Sessiz"}},
      {"yok", {}},
  };
  const QString countBefore = lRadyoSayisi->text();
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.text);
    Type(QString::fromUtf8(c.text));
    EXPECT_EQ(Names(*Grid), c.shown);
    EXPECT_EQ(CurrentViewRow(*Grid), c.shown.empty() ? -1 : 0);
    EXPECT_EQ(catalogue->currentPosition(), c.shown.empty() ? -1 : 0);
    EXPECT_EQ(lRadyoSayisi->text(), countBefore);
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(SearchTest, DeletingTheLastCharacterShowsEveryRowWithTheFirstCurrent) {
  Type("f");
  // Moves off the first row, so that position 0 after the deletion is a real change.
  catalogue->setCurrentPosition(1);
  Type("");
  EXPECT_EQ(Names(*Grid).size(), kCatalogue.size());
  EXPECT_EQ(catalogue->currentPosition(), 0);
  EXPECT_EQ(CurrentViewRow(*Grid), 0);
}

TEST_F(SearchTest, OneKeystrokeResetsTheViewOnce) {
  int resets = 0;
  // Counts resets because a second one for the same key would rebuild the view twice.
  QObject::connect(Grid->model(), &QAbstractItemModel::modelReset, [&] { ++resets; });
  Type("s");
  EXPECT_EQ(resets, 1);
}

TEST_F(SearchTest, CountLabelShowsTheNumberOfStations) {
  EXPECT_EQ(lRadyoSayisi->text(), QStringLiteral("Radyo Sayısı :7 "));
  LoadCatalogue({{"Tek"}});
  pages->ShowStationCount();
  EXPECT_EQ(lRadyoSayisi->text(), QStringLiteral("Radyo Sayısı :1 "));
}

using ClosedCatalogueTest = PagesTest;

TEST_F(ClosedCatalogueTest, TypingBeforeAnyCatalogueShowsNothingAndNoError) {
  MakePages();
  Type("ab");
  Type("");
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(Grid->model()->rowCount(), 0);
}

}  // namespace
}  // namespace mv::testing
