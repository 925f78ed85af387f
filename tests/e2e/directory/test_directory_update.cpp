#include <gmock/gmock.h>

#include <filesystem>
#include <map>
#include <tuple>

#include "base/file_io.h"
#include "catalogue/catalogue_update.h"
#include "catalogue/click_reporter.h"
#include "catalogue/directory_stations.h"
#include "catalogue/station_file.h"
#include "directory_stand_in.h"
#include "download/loopback.h"
#include "pages_fixture.h"

namespace mv::testing {

using Rows = std::vector<std::string>;

// The station pages over an old catalogue loaded from its file, updating from the directory's
// stand-in.
class DirectoryUpdateTest : public PagesTest {
 protected:
  DirectoryUpdateTest() {
    // Kept in memory because it serves twice: written to disk before an update, and compared with
    // the file after a failed one.
    oldFile = BuildStationFile(RowsOf({{"Eski 1"}, {"Eski 2"}}, CatalogueShape()));
    // A short limit, so that a server that falls silent does not hold up the tests for long.
    settings.limits.stallSeconds = 2;
  }

  // Writes and loads the old file again each time, so a test can call this in a loop and begin
  // every round from the same state. The job ignores the address it is handed and takes its
  // servers from `settings`, which must therefore be set before the update starts.
  void Update(std::vector<std::string> servers) {
    folder.Write("melodivanta.lst", oldFile);
    LoadStationFile(*catalogue, catalogueFile);
    MakePages();
    settings.servers = std::move(servers);
    job = [this](const std::string&, const TransferProgress& progress) {
      return UpdateFromDirectory(settings, catalogueFile, ScrambleKeys{}, progress);
    };
    UpdateAndWait();
  }

  // Every catalogue row's name and plain address.
  std::vector<std::pair<std::string, std::string>> Catalogue() const {
    std::vector<std::pair<std::string, std::string>> rows;
    const StationRows& stored = catalogue->rows();
    for (int row = 0; row < stored.size(); ++row) {
      // Rows hold Windows-1254 text, where "Ş" is one byte, while the literals in these tests are
      // UTF-8, where it is two. Without the conversion no Turkish name would compare equal.
      rows.emplace_back(
          Cp1254ToUtf8(stored.text(row, StationField::kRadyoAdi)),
          Cp1254ToUtf8(UnscrambleText(stored.address(row, StationField::kUrl).value(), ScrambleKeys{})));
    }
    return rows;
  }

  DirectoryStandIn directory;
  DirectorySettings settings;
  std::string oldFile;
};

TEST_F(DirectoryUpdateTest, TheCatalogueFillsWithTheDirectorysTurkishStations) {
  Update({directory.base("ok")});
  ASSERT_TRUE(errors.empty()) << errors.front();

  // Every station of the answer with an address is there once, its address whole (up to the
  // 1024 characters the catalogue keeps; longer ones are left out rather than cut), with its
  // logo, codec, bit rate and votes. The directory leaves out those that failed its last check.
  using Kept = std::tuple<std::string, std::string, std::string, int, int, int>;
  std::map<std::string, Kept> expected;  // by uuid: address, logo, codec, kbit/s, votes, check
  for (const auto& station : DirectoryStandIn::Stations(directory.host())) {
    std::string address = station["url_resolved"];
    // The resolved address is preferred; the plain one stands in only when that is empty.
    if (address.empty()) address = station["url"];
    // An entry that meets one of these conditions must be missing from the catalogue. The length
    // limit is inclusive: an address of 1024 bytes stays, one of 1025 goes.
    if (address.empty() || address.size() > 1024 || station["countrycode"] != "TR" ||
        station["lastcheckok"] == 0) {
      continue;
    }
    // emplace ignores a uuid it already has, so a station listed twice is expected once, with the
    // values of its first entry. The closing 1 is the check result, as entries with 0 were skipped
    // above.
    expected.emplace(station["stationuuid"], Kept{address, station["favicon"], station["codec"],
                                                  station["bitrate"], station["votes"], 1});
  }
  std::map<std::string, Kept> stored;
  const StationRows& rows = catalogue->rows();
  for (int row = 0; row < rows.size(); ++row) {
    std::optional<std::string> uuid = DirectoryUuid(rows.text(row, StationField::kRadyoKodu));
    ASSERT_TRUE(uuid);
    // The station address has to be unscrambled and converted before it can be compared, while the
    // logo is compared just as the row returns it.
    stored.emplace(*uuid, Kept{Cp1254ToUtf8(UnscrambleText(
                                   rows.address(row, StationField::kUrl).value(), ScrambleKeys{})),
                               rows.address(row, StationField::kLogo).value_or("-"),
                               std::string(rows.text(row, StationField::kKodek)),
                               rows.integer(row, StationField::kBitHizi),
                               rows.integer(row, StationField::kOySayisi),
                               rows.integer(row, StationField::kSonKontrol)});
  }
  EXPECT_EQ(stored, expected);
  // The maps alone would hide a duplicate, because emplace drops a second row with the same uuid;
  // the row count reveals it.
  EXPECT_EQ(catalogue->rows().size(), static_cast<int>(expected.size()));
  EXPECT_EQ(Grid->model()->rowCount(), catalogue->rows().size());
  EXPECT_EQ(lRadyoSayisi->text().toStdString(), "Güncellendi: " + std::to_string(expected.size()));

  auto names = Catalogue();
  auto count = [&](const std::string& name) {
    return std::count_if(names.begin(), names.end(),
                         [&](const auto& n) { return n.first == name; });
  };
  EXPECT_EQ(count("Radyo Ğüşıöç İĞÜŞÖÇ"), 1);
  EXPECT_EQ(count("Kırşehir Türkü Radyosu"), 1);  // listed twice, kept once
  EXPECT_EQ(count("Işıklı Gece Radyosu"), 1);
  EXPECT_EQ(count("Radyo Şarkı"), 1);
  EXPECT_EQ(count("Adressiz Radyo"), 0);
  EXPECT_EQ(count("Almanya Türk Radyosu"), 0);  // another country

  // The typed text need not begin the name: "Türkü Radyosu" must find a station that starts with
  // "Kırşehir".
  Type("Türkü Radyosu");
  EXPECT_THAT(Names(*Grid), ::testing::ElementsAre("Kırşehir Türkü Radyosu"));
  Type("Işıklı");
  EXPECT_THAT(Names(*Grid), ::testing::ElementsAre("Işıklı Gece Radyosu"));

  // The file on disk holds the same stations, and the request was the directory's search.
  StationRows fromFile = ParseStationFile(ReadWholeFile(catalogueFile), CatalogueShape());
  EXPECT_EQ(fromFile.size(), catalogue->rows().size());
  auto requests = directory.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0]["path"],
            "/ok/json/stations/search?countrycode=TR&hidebroken=true&order=clickcount"
            "&reverse=true&limit=100000");
  EXPECT_EQ(requests[0]["agent"], "melodivanta/2.7.0");
}

TEST_F(DirectoryUpdateTest, EveryFailureLeavesTheOldCatalogueAndSaysWhy) {
  // Pairs a list of servers with the one message it must lead to. A port where nobody listens and
  // an empty list both have to read like a server that gave no answer.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{directory.base("500")}, UpdateFailureText(UpdateFailure::kServerError, 500)},
      {{directory.base("missing")}, UpdateFailureText(UpdateFailure::kNotFound)},
      {{directory.base("cut")}, UpdateFailureText(UpdateFailure::kNoAnswer)},
      {{directory.base("html")}, UpdateFailureText(UpdateFailure::kNotStationList)},
      {{directory.base("stall")}, UpdateFailureText(UpdateFailure::kNoAnswer)},
      {{directory.base("empty")}, UpdateFailureText(UpdateFailure::kNoStations)},
      {{"http://127.0.0.1:" + std::to_string(FreePort())},
       UpdateFailureText(UpdateFailure::kNoAnswer)},
      {{}, UpdateFailureText(UpdateFailure::kNoAnswer)},
  };
  for (const auto& [servers, message] : cases) {
    SCOPED_TRACE(servers.empty() ? "no server" : servers.front());
    // The fixture lives through all the cases, so the message of the previous one would spoil the
    // exact comparison below.
    errors.clear();
    Update(servers);
    EXPECT_EQ(errors, std::vector<std::string>{message});
    EXPECT_EQ(Names(*Grid), (Rows{"Eski 1", "Eski 2"}));
    EXPECT_EQ(btnGuncelle->text(), QStringLiteral("       Güncelle"));
    EXPECT_EQ(ReadWholeFile(catalogueFile), oldFile);
    // The catalogue file is the only one allowed; a temporary file left by a failed update would
    // make this 2.
    EXPECT_EQ(FilesInFolder(), 1u);
  }
}

// A server that is never silent for long (a byte every 0.3 s, or a list that never closes)
// would keep "Güncelleniyor" for as long as it sends: the whole answer has a deadline.
TEST_F(DirectoryUpdateTest, AnAnswerThatNeverEndsIsStoppedByItsDeadline) {
  // Three seconds, or as long as the answer comes at a megabyte a second.
  settings.limits.deadline = {3, 1 << 20};
  for (const char* mode : {"trickle", "endless"}) {
    SCOPED_TRACE(mode);
    errors.clear();
    Update({directory.base(mode)});
    // The kind of failure matters: kTooSlow shows that the deadline ended the transfer, as a
    // silent server is reported as kNoAnswer.
    EXPECT_EQ(errors, std::vector<std::string>{UpdateFailureText(UpdateFailure::kTooSlow)});
    EXPECT_EQ(Names(*Grid), (Rows{"Eski 1", "Eski 2"}));
    EXPECT_EQ(btnGuncelle->text(), QStringLiteral("       Güncelle"));
    EXPECT_EQ(ReadWholeFile(catalogueFile), oldFile);
  }
}

TEST_F(DirectoryUpdateTest, AServerThatFailsIsFollowedByTheNext) {
  // The first server answers with something that is no station list, the second port has no
  // listener, and the third delivers. Failures made good by a later server must not reach the
  // user, so `errors` stays empty.
  Update({directory.base("html"), "http://127.0.0.1:" + std::to_string(FreePort()),
          directory.base("ok")});
  EXPECT_TRUE(errors.empty());
  EXPECT_GT(catalogue->rows().size(), 200);
  // A count of one also shows that the failing server was not asked a second time.
  EXPECT_EQ(directory.Paths("/html/json/stations/search").size(), 1u);
  EXPECT_EQ(directory.Paths("/ok/json/stations/search").size(), 1u);
}

TEST(ClickReporter, AStartedDirectoryStationSendsOneClick) {
  DirectoryStandIn directory;
  const std::string uuid = "96062a7b-0601-11e8-ae97-52543be04c81";
  std::string failing = "http://127.0.0.1:" + std::to_string(FreePort());
  {
    // The inner block destroys the reporter before the requests are counted, so a second click
    // sent during its lifetime would show up in the count.
    ClickReporter clicks(
        [&] {
          // The unreachable server comes first, so the click can arrive only if the reporter moves
          // on to the next one.
          return std::vector<std::string>{failing, directory.base("ok")};
        },
        "melodivanta/2.7.0");
    clicks.StationStarted("trt-fm");  // a station of the service: no click
    clicks.StationStarted(*DirectoryCode(uuid));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !directory.Paths("/ok/json/url/").empty(); }, 10000));
  }
  auto requests = directory.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0]["path"], "/ok/json/url/" + uuid);
  EXPECT_EQ(requests[0]["agent"], "melodivanta/2.7.0");
}

TEST(ClickReporter, ClosingCancelsAClickThatHangs) {
  DirectoryStandIn directory;
  auto started = std::chrono::steady_clock::now();
  {
    ClickReporter clicks([&] { return std::vector<std::string>{directory.base("stall")}; },
                         "melodivanta/2.7.0");
    clicks.StationStarted(*DirectoryCode("96062a7b-0601-11e8-ae97-52543be04c81"));
    // Gives the request time to get under way; without the pause the reporter could be destroyed
    // before there was anything to cancel.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  // The measured time covers the 200 ms pause and the reporter's destruction, so a destructor that
  // sat out a long stall would exceed the limit.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

}  // namespace mv::testing
