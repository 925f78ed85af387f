#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "catalogue/directory_countries.h"
#include "catalogue/directory_servers.h"
#include "catalogue/directory_stations.h"
#include "lang/cp1254.h"

namespace mv {
namespace {

using Json = nlohmann::json;

// One converted row as the user would see it (UTF-8, plain addresses); "-" is a missing field.
std::vector<std::string> Seen(const StationRows& rows, int row) {
  std::vector<std::string> seen;
  for (int f = 0; f < kStationFieldCount; ++f) {
    auto field = static_cast<StationField>(f);
    if (!rows.has(row, field)) {
      seen.push_back("-");
    } else if (InfoOf(field).type == FieldType::kInteger) {
      seen.push_back(std::to_string(rows.integer(row, field)));
    } else if (IsScrambled(field)) {
      seen.push_back(
          Cp1254ToUtf8(UnscrambleText(rows.address(row, field).value(), ScrambleKeys{})));
    } else if (IsAddress(field)) {
      seen.push_back(Cp1254ToUtf8(rows.address(row, field).value()));
    } else {
      seen.push_back(Cp1254ToUtf8(rows.text(row, field)));
    }
  }
  return seen;
}

DirectoryConversion Convert(const Json& answer, std::string_view country = {}) {
  return ConvertDirectoryStations(answer.dump(), CatalogueShape(), ScrambleKeys{}, country);
}

const char* const kUuid = "96062a7b-0601-11e8-ae97-52543be04c81";

TEST(DirectoryStations, EveryFieldIsMappedAsTheCatalogueShowsIt) {
  Json answer = Json::array({
      {{"changeuuid", "x"},
       {"stationuuid", kUuid},
       {"name", "Radyo Işık İstanbul"},
       {"url", "http://a.example/old"},
       {"url_resolved", "http://a.example/stream"},
       {"homepage", "https://a.example/"},
       {"favicon", "https://a.example/logo.png"},
       {"tags", "pop,türkçe pop,rock"},
       {"country", "Turkey"},
       {"countrycode", "TR"},
       {"state", "İstanbul"},
       {"language", "turkish"},
       {"votes", 4},
       {"codec", "AAC+"},
       {"bitrate", 64},
       {"lastcheckok", 0},
       {"clickcount", 1234},
       {"geo_lat", nullptr},
       {"has_extended_info", false},
       {"extra", {{"nested", {1, 2}}}}},
      {{"name", "Eksik"}, {"url", "http://b.example/"}, {"url_resolved", ""}},
  });
  DirectoryConversion converted = Convert(answer);
  ASSERT_EQ(converted.rows.size(), 2);
  EXPECT_EQ(
      Seen(converted.rows, 0),
      (std::vector<std::string>{"1", "Radyo Işık İstanbul", "http://a.example/stream",
                                "https://a.example/", "İstanbul", "1234", "pop, türkçe pop, rock",
                                "Turkey", "-", "rb.lgYqewYBEeiul1JUO-BMgQ",
                                "https://a.example/logo.png", "AAC+", "64", "4", "0"}));
  EXPECT_EQ(Seen(converted.rows, 1),
            (std::vector<std::string>{"2", "Eksik", "http://b.example/", "-", "-", "0", "-", "-",
                                      "-", "-", "-", "-", "-", "-", "-"}));
}

TEST(DirectoryStations, TextsKeepWhatTheirFieldsCanHold) {
  struct Case {
    Json station;
    StationField field;
    std::string seen;
  };
  const std::string longTag(31, 't');
  const Case cases[] = {
      {{{"name", "Radyo 🎵 Şarkı עברית"}}, StationField::kRadyoAdi, "Radyo Şarkı"},
      {{{"name", "  Işıklı\tGece\nRadyosu  "}}, StationField::kRadyoAdi, "Işıklı Gece Radyosu"},
      {{{"name", std::string(39, 'a') + " bbb"}}, StationField::kRadyoAdi, std::string(39, 'a')},
      {{{"tags", longTag + ",haber, spor ,,türkü,halk müziği"}},
       StationField::kYayinTarzi,
       "haber, spor, türkü"},
      {{{"country", "The United States Of America"}, {"countrycode", "us"}},
       StationField::kYayinAlani,
       "US"},
      {{{"clickcount", 9999999999LL}}, StationField::kDinlemeSayisi, "2147483647"},
      {{{"clickcount", -5}}, StationField::kDinlemeSayisi, "0"},
      {{{"homepage", "https://a.example/" + std::string(60, 'x')}},
       StationField::kWeb,
       "https://a.example/" + std::string(60, 'x')},
      {{{"homepage", "https://a.example/" + std::string(1100, 'x')}}, StationField::kWeb, "-"},
      {{{"homepage", "https://örnek.example/ağ"}}, StationField::kWeb, "https://örnek.example/ağ"},
      {{{"homepage", "https://例え.jp/"}}, StationField::kWeb, "-"},
      {{{"stationuuid", "not-a-uuid"}}, StationField::kRadyoKodu, "-"},
      // A logo is fetched over http or https only, so only such an address is kept, whole.
      {{{"favicon", " HTTP://a.example/logo.png "}},
       StationField::kLogo,
       "HTTP://a.example/logo.png"},
      {{{"favicon", "https://a.example/" + std::string(1100, 'x')}}, StationField::kLogo, "-"},
      {{{"favicon", "file:///etc/passwd"}}, StationField::kLogo, "-"},
      {{{"favicon", "ftp://a.example/logo.png"}}, StationField::kLogo, "-"},
      {{{"favicon", "data:image/png;base64,iVBORw0KGgo="}}, StationField::kLogo, "-"},
      {{{"favicon", "/favicon.ico"}}, StationField::kLogo, "-"},
      {{{"favicon", "https://"}}, StationField::kLogo, "-"},
      {{{"favicon", "https://例え.jp/logo.png"}}, StationField::kLogo, "-"},
      {{{"codec", "  AAC+,H.264 with a very long name "}},
       StationField::kKodek,
       "AAC+,H.264 with a ve"},
      {{{"bitrate", 0}}, StationField::kBitHizi, "-"},
      {{{"bitrate", 320.0}}, StationField::kBitHizi, "320"},
      {{{"votes", -3}}, StationField::kOySayisi, "0"},
      {{{"votes", 0}}, StationField::kOySayisi, "0"},
      {{{"lastcheckok", 1}}, StationField::kSonKontrol, "1"},
      {{{"lastcheckok", 0}}, StationField::kSonKontrol, "0"},
      {{{"lastcheckok", nullptr}}, StationField::kSonKontrol, "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.station.dump());
    Json station = c.station;
    station["url"] = "http://a.example/";
    DirectoryConversion converted = Convert(Json::array({station}));
    ASSERT_EQ(converted.rows.size(), 1);
    EXPECT_EQ(Seen(converted.rows, 0)[static_cast<std::size_t>(c.field)], c.seen);
  }
}

TEST(DirectoryStations, StationsThatCannotPlayOrCameBeforeAreLeftOut) {
  Json answer = Json::array({
      {{"stationuuid", kUuid}, {"name", "A"}, {"url", "http://a.example/"}},
      {{"stationuuid", kUuid}, {"name", "A again"}, {"url", "http://a.example/"}},
      {{"name", "No address"}, {"url", " "}, {"url_resolved", ""}},
      {{"name", "Long"}, {"url", "http://a.example/" + std::string(1100, 'x')}},
      {{"name", "Beyond 1254"}, {"url", "http://例え.jp/"}},
      {{"name", "Elsewhere"}, {"url", "http://b.example/"}, {"countrycode", "DE"}},
      {{"name", "File"}, {"url", "file:///etc/passwd"}},
      {{"name", "Script"}, {"url", "javascript:alert(1)"}},
      {{"name", "Gopher"}, {"url_resolved", "gopher://g.example/"}},
      {{"name", "Data"}, {"url", "data:audio/mpeg;base64,AAAA"}},
      {{"name", "Ftp"}, {"url", "FTP://f.example/a.mp3"}},
      {{"name", "Two lines"}, {"url", "http://c.example/\r\n#EXTINF:-1,x"}},
      {{"name", "Kept kinds"}, {"url", "MMSH://d.example/"}, {"countrycode", "FR"}},
      {{"name", "RTMPS"}, {"url", "rtmps://e.example/live"}, {"countrycode", "FR"}},
  });
  DirectoryConversion all = Convert(answer);
  EXPECT_EQ(all.rows.size(), 4);
  EXPECT_EQ(all.duplicates, 1);
  EXPECT_EQ(all.withoutAddress, 1);
  EXPECT_EQ(all.unstorableAddress, 2);
  EXPECT_EQ(all.notStreamAddress, 6);
  EXPECT_EQ(Convert(answer, "fr").rows.size(), 2);
  DirectoryConversion turkish = Convert(answer, "tr");
  EXPECT_EQ(turkish.rows.size(), 0);
  DirectoryConversion german = Convert(answer, "de");
  ASSERT_EQ(german.rows.size(), 1);
  EXPECT_EQ(Seen(german.rows, 0)[1], "Elsewhere");
}

TEST(DirectoryStations, AnAnswerThatIsNoStationListIsAnError) {
  for (const char* answer :
       {"", "<html><body>Bakım</body></html>", "{\"error\": 1}",
        "[{\"name\": \"A\", \"url\": \"http://a.example/\"}, ", "[1, 2]", "[[{}]]"}) {
    SCOPED_TRACE(answer);
    EXPECT_THROW(ConvertDirectoryStations(answer, CatalogueShape(), ScrambleKeys{}),
                 DirectoryDataError);
  }
  EXPECT_EQ(ConvertDirectoryStations("[]", CatalogueShape(), ScrambleKeys{}).rows.size(), 0);
}

// A long answer is cut into pieces around its objects; the bytes around the list are judged as
// one piece judges them: JSON's white space is nothing, a control byte breaks the answer.
TEST(DirectoryStations, TheBytesAroundTheListAreJudgedAlikeInOnePieceOrMany) {
  std::string list = "[";
  for (int i = 0; i < 40; ++i) {
    list += std::string(i ? "," : "") + "{\"name\": \"R" + std::to_string(i) +
            "\", \"url\": \"http://r" + std::to_string(i) + ".example/\"}";
  }
  list += "]";
  struct Case {
    std::string text;
    bool refused;
  } cases[] = {
      {" \r\n\t" + list + "\n ", false},
      {"\x01\x02" + list, true},
      {list + "\x1f", true},
      {"\x0b" + list, true},
      // A byte order mark is the JSON reader's to step over.
      {"\xef\xbb\xbf" + list, false},
  };
  for (const Case& c : cases) {
    for (std::size_t pieces : {1u, 8u}) {
      SCOPED_TRACE(testing::PrintToString(c.text.substr(0, 4)) + " in " + std::to_string(pieces));
      if (c.refused) {
        EXPECT_THROW(ConvertDirectoryStations(c.text, CatalogueShape(), ScrambleKeys{}, {}, pieces),
                     DirectoryDataError);
      } else {
        EXPECT_EQ(
            ConvertDirectoryStations(c.text, CatalogueShape(), ScrambleKeys{}, {}, pieces).rows.size(),
            40);
      }
    }
  }
}

TEST(DirectoryStations, ALongAnswerReadInPiecesGivesTheSameCatalogue) {
  Json answer = Json::array();
  for (int i = 0; i < 3000; ++i) {
    std::string uuid = DirectoryUuid("rb.lgYqewYBEeiul1JUO-BMgQ")->substr(0, 24) +
                       std::to_string(100000000000 + i % 2900);  // the last hundred repeat
    answer.push_back({{"stationuuid", uuid},
                      {"name", "Radyo \"}, {\" " + std::to_string(i) + " \\"},
                      {"url", "http://a" + std::to_string(i) + ".example/"},
                      {"extra", {{"list", {"}", "]", "{\"", 1}}, {"empty", Json::object()}}},
                      {"tags", i % 7 ? "pop" : "[{]}"}});
  }
  const std::string text = answer.dump();
  DirectoryConversion whole =
      ConvertDirectoryStations(text, CatalogueShape(), ScrambleKeys{}, {}, 1);
  EXPECT_GT(whole.duplicates, 50);  // those whose first copy was kept
  for (std::size_t pieces : {2u, 7u, 64u}) {
    SCOPED_TRACE(pieces);
    DirectoryConversion cut =
        ConvertDirectoryStations(text, CatalogueShape(), ScrambleKeys{}, {}, pieces);
    ASSERT_EQ(cut.rows.size(), whole.rows.size());
    for (int row = 0; row < whole.rows.size(); ++row) {
      ASSERT_EQ(Seen(cut.rows, row), Seen(whole.rows, row)) << row;
    }
    EXPECT_EQ(cut.duplicates, whole.duplicates);
    EXPECT_EQ(cut.unstorableAddress, whole.unstorableAddress);
    EXPECT_THROW(ConvertDirectoryStations(std::string_view(text).substr(0, text.size() / 2),
                                          CatalogueShape(), ScrambleKeys{}, {}, pieces),
                 DirectoryDataError);
  }
}

TEST(DirectoryCode, CompactsTheUuidReversibly) {
  for (const char* uuid :
       {"96062a7b-0601-11e8-ae97-52543be04c81", "00000000-0000-0000-0000-000000000000",
        "ffffffff-ffff-ffff-ffff-ffffffffffff"}) {
    std::optional<std::string> code = DirectoryCode(uuid);
    ASSERT_TRUE(code);
    EXPECT_EQ(code->size(), 25u);
    EXPECT_LE(code->size(),
              static_cast<std::size_t>(CatalogueShape().width(StationField::kRadyoKodu)));
    EXPECT_EQ(DirectoryUuid(*code), uuid);
  }
  EXPECT_EQ(DirectoryCode("96062A7B060111E8AE9752543BE04C81"), DirectoryCode(kUuid));
  for (const char* notUuid :
       {"", "96062a7b-0601-11e8-ae97-52543be04c8", "96062a7b-0601-11e8-ae97-52543be04c8g",
        "96062a7b0601-11e8-ae97-52543be04c811"}) {
    EXPECT_FALSE(DirectoryCode(notUuid)) << notUuid;
  }
  for (const char* notCode : {"", "trt-fm", "rb.lgYqewYBEeiul1JUO-BMgR", "rb.lgYqewYBEeiul1JUO-BMg",
                              "xx.lgYqewYBEeiul1JUO-BMgQ", "rb.lgYqewYBEeiul1JUO+BMgQ"}) {
    EXPECT_FALSE(DirectoryUuid(notCode)) << notCode;
  }
}

TEST(DirectoryServers, GivenServersSkipTheLookUpAndTheSearchNamesTheCountry) {
  DirectorySettings settings;
  settings.host = "directory.invalid";
  settings.servers = SplitServerList(" http://127.0.0.1:8650/, ,https://de1.example ");
  EXPECT_EQ(FindDirectoryServers(settings),
            (std::vector<std::string>{"http://127.0.0.1:8650", "https://de1.example"}));
  settings.servers.clear();
  EXPECT_TRUE(FindDirectoryServers(settings).empty());

  // The look-up names each address of the host (here from the hosts file) and asks it by HTTPS,
  // once per name.
  settings.host = "localhost";
  std::vector<std::string> named = FindDirectoryServers(settings);
  EXPECT_THAT(named, ::testing::Contains("https://localhost"));
  EXPECT_THAT(named, ::testing::Each(::testing::StartsWith("https://")));
  std::set<std::string> once(named.begin(), named.end());
  EXPECT_EQ(once.size(), named.size());
  EXPECT_EQ(StationSearchPath("TR"),
            "/json/stations/search?countrycode=TR&hidebroken=true&order=clickcount&reverse=true"
            "&limit=100000");
  EXPECT_EQ(StationSearchPath(""),
            "/json/stations/search?hidebroken=true&order=clickcount&reverse=true&limit=100000");
  EXPECT_EQ(StationSearchPath("T&R").rfind("/json/stations/search?countrycode=T%26R&", 0), 0u);
}

// The country list as "Ayarlar" offers it: Turkish names where known, each code once, only
// countries with stations, in Turkish alphabetical order.
// Another language's window names the countries in that language, in its own order; Turkish
// keeps the program's names; a code nobody names stays as it came.
TEST(DirectoryCountries, AreNamedAndOrderedInTheWindowsLanguage) {
  const std::vector<DirectoryCountry> turkish = {
      {"DE", "Almanya"}, {"AZ", "Azerbaycan"}, {"GR", "Yunanistan"}, {"QQ", "Nowhere"}};
  auto names = [](const std::vector<DirectoryCountry>& countries) {
    std::vector<std::string> shown;
    for (const auto& country : countries) shown.push_back(country.code + " " + country.name);
    return shown;
  };
  EXPECT_EQ(CountriesInLanguage(turkish, "tr"), turkish);
  for (const char* english : {"en", ""}) {
    EXPECT_EQ(names(CountriesInLanguage(turkish, english)),
              (std::vector<std::string>{"AZ Azerbaijan", "DE Germany", "GR Greece", "QQ Nowhere"}))
        << '"' << english << '"';
  }
  EXPECT_EQ(names(CountriesInLanguage(turkish, "de")),
            (std::vector<std::string>{"AZ Aserbaidschan", "DE Deutschland", "GR Griechenland",
                                      "QQ Nowhere"}));
}

TEST(DirectoryCountries, TheListTakesCountriesWithStationsByTheirNames) {
  const std::string answer = R"([
    {"name": "Turkey", "iso_3166_1": "TR", "stationcount": 1200},
    {"name": "Germany", "iso_3166_1": "de", "stationcount": 3000},
    {"name": "Antarctica", "iso_3166_1": "AQ", "stationcount": 2},
    {"name": "Nowhere", "iso_3166_1": "ZZ", "stationcount": 0},
    {"name": "Bad code", "iso_3166_1": "T1", "stationcount": 5},
    {"name": "Long code", "iso_3166_1": "TUR", "stationcount": 5},
    {"name": "Turkey again", "iso_3166_1": "TR", "stationcount": 3},
    {"name": "Azerbaijan", "iso_3166_1": "AZ", "stationcount": 40},
    {"name": "Switzerland", "iso_3166_1": "CH", "stationcount": "many"},
    {"iso_3166_1": "XK", "stationcount": 4},
    "not a country", 17
  ])";
  const std::vector<DirectoryCountry> expected = {{"DE", "Almanya"},
                                                  {"AQ", "Antarctica"},
                                                  {"AZ", "Azerbaycan"},
                                                  {"TR", "Türkiye"},
                                                  {"XK", "XK"}};
  EXPECT_EQ(ParseDirectoryCountries(answer), expected);
  for (const char* broken : {"", "{}", "<html></html>", "[{\"name\": "}) {
    EXPECT_THROW(ParseDirectoryCountries(broken), DirectoryDataError) << broken;
  }
  // The built-in list is in the same order, Türkiye among them.
  const auto& builtIn = BuiltInCountries();
  EXPECT_NE(std::find(builtIn.begin(), builtIn.end(), DirectoryCountry{"TR", "Türkiye"}),
            builtIn.end());
  std::vector<std::string> names;
  for (const auto& country : builtIn) names.push_back(country.name);
  EXPECT_LT(std::find(names.begin(), names.end(), "Çin"),
            std::find(names.begin(), names.end(), "Danimarka"));
  EXPECT_LT(std::find(names.begin(), names.end(), "İtalya"),
            std::find(names.begin(), names.end(), "Japonya"));
}

}  // namespace
}  // namespace mv
