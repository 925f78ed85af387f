/*
 * Checks the catalogue update end to end, from the pages through a real HTTP transfer to the file
 * on disk and the rows shown. The fixture's nginx serves three stations, while Update first puts a
 * two-station file on disk and loads it, so rows, count label and file bytes tell afterwards which
 * catalogue won. The cases cover success, failed transfers, successful answers with a wrong body,
 * and a proxy. The last two tests update from a server run by scripts/service instead.
 */
#include <gmock/gmock.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "base/curl_transfer.h"
#include "base/file_io.h"
#include "catalogue/catalogue_update.h"
#include "catalogue/inet_file.h"
#include "catalogue/station_file.h"
#include "nginx_service.h"
#include "pages_fixture.h"

namespace mv::testing {
namespace {

using Rows = std::vector<std::string>;

// The sign-in page comes with status 200, so its body alone gives it away. The redirect keeps the
// query: $is_args$args turns /moved/radiolist.zip?t=1 into /radiolist.zip?t=1.
const char* const kExtraLocations = R"(
location = /s500/radiolist.zip {
  default_type text/html;
  return 500 "<html><body><h1>500 Internal Server Error</h1></body></html>";
}
location = /portal/radiolist.zip {
  default_type text/html;
  return 200 "<html><head><title>Sign in</title></head><body>Welcome to the hotel network. Please sign in to go on.</body></html>";
}
location = /moved/radiolist.zip {
  return 302 /radiolist.zip$is_args$args;
}
)";

std::string CatalogueBytes(const std::vector<Station>& stations) {
  return BuildStationFile(RowsOf(stations, CatalogueShape()));
}

// Bodies a server or a network in between answers with success in place of the catalogue.
const std::vector<std::pair<std::string, std::string>> kNoCatalogues = {
    {"empty/radiolist.zip", ""},
    {"ok/radiolist.zip", "OK\n"},
    {"html/radiolist.zip", "<html>\n"},
    {"utf16/radiolist.zip", std::string("\xFF\xFE<\0h\0t\0m\0l\0>\0\n\0", 16)},
    {"zip/radiolist.zip",
     std::string("PK\x03\x04\x14\0\0\0\x08\0", 10) + CatalogueBytes({{"Gizli"}})},
};

// The station pages with an old catalogue loaded from its file and a search active, updating
// from the real web server of the service.
class DownloadTest : public PagesTest {
 protected:
  DownloadTest()
      : nginx(CatalogueBytes({{"Yeni 1"}, {"Yeni 2"}, {"Yeni 3"}}), kExtraLocations,
              kNoCatalogues) {
    oldFile = CatalogueBytes({{"Eski 1"}, {"Eski 2"}});
    // The lambda holds this and reads catalogueFile when the update runs, so it must not run after
    // the fixture is gone.
    job = [this](const std::string& url, const TransferProgress& progress) {
      return UpdateFromService(url, catalogueFile, AgentName("/opt/melodivanta/melodivanta"),
                               progress);
    };
  }

  // Puts the old state back in full before it updates, so a loop can call it again and no case
  // passes on what an earlier one left behind. The search is typed after the pages exist and
  // before the download, so a filter that outlived the update would show as missing rows.
  void Update(const std::string& serviceHost) {
    folder.Write("melodivanta.lst", oldFile);
    LoadStationFile(*catalogue, catalogueFile);
    MakePages(serviceHost);
    pages->ShowStationCount();
    Type("2");
    UpdateAndWait();
  }

  NginxService nginx;
  std::string oldFile;
};

TEST_F(DownloadTest, AWholeBodyWithSuccessReplacesTheCatalogue) {
  for (std::string path : {"", "/moved"}) {
    SCOPED_TRACE(path);
    Update(nginx.host() + path);
    EXPECT_EQ(Names(*Grid), (Rows{"Yeni 1", "Yeni 2", "Yeni 3"}));
    EXPECT_FALSE(catalogue->isFiltered());
    EXPECT_TRUE(tKriter->text().isEmpty());
    EXPECT_EQ(catalogue->currentPosition(), 0);
    EXPECT_EQ(CurrentViewRow(*Grid), 0);
    EXPECT_EQ(lRadyoSayisi->text(), QStringLiteral("Güncellendi: 3"));
    EXPECT_EQ(btnGuncelle->text(), QStringLiteral("       Güncelle"));
    EXPECT_EQ(ReadWholeFile(catalogueFile), CatalogueBytes({{"Yeni 1"}, {"Yeni 2"}, {"Yeni 3"}}));
    EXPECT_TRUE(errors.empty());
  }
  EXPECT_THAT(
      nginx.AccessLog(),
      ::testing::ContainsRegex("GET /radiolist.zip\\?t=12:34:56 HTTP/1.1\" 200 .*\"melodivanta\""));
  // Shows that the second pass really met the redirect, with the query already in its first
  // request.
  EXPECT_THAT(nginx.AccessLog(),
              ::testing::HasSubstr("GET /moved/radiolist.zip?t=12:34:56 HTTP/1.1\" 302"));
}

TEST_F(DownloadTest, AnyOtherAnswerLeavesTheCatalogueAndItsFileAsTheyWere) {
  BrokenTransferServer broken;
  // The first two reach nginx and differ in the status. The last two must give the same no-answer
  // text, one from the broken server and one from a port this test puts no server on.
  const std::pair<std::string, std::string> cases[] = {
      {nginx.host() + "/missing", UpdateFailureText(UpdateFailure::kNotFound)},
      {nginx.host() + "/s500", UpdateFailureText(UpdateFailure::kServerError, 500)},
      {"127.0.0.1:" + std::to_string(broken.port()), UpdateFailureText(UpdateFailure::kNoAnswer)},
      {"127.0.0.1:" + std::to_string(FreePort()), UpdateFailureText(UpdateFailure::kNoAnswer)},
  };
  for (const auto& [host, message] : cases) {
    SCOPED_TRACE(host);
    // Messages pile up across the loop, and the check below wants exactly one.
    errors.clear();
    Update(host);
    // The search box was emptied before the download, so every old row shows again.
    EXPECT_EQ(Names(*Grid), (Rows{"Eski 1", "Eski 2"}));
    EXPECT_EQ(lRadyoSayisi->text(), QStringLiteral("Radyo Sayısı :2 "));
    EXPECT_EQ(btnGuncelle->text(), QStringLiteral("       Güncelle"));
    EXPECT_EQ(ReadWholeFile(catalogueFile), oldFile);
    EXPECT_EQ(errors, std::vector<std::string>{message});
  }
  // Nothing is left beside the catalogue file.
  EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(DownloadTest, ABodyThatIsNoCatalogueIsShownAsBadDataAndReplacesNothing) {
  std::vector<std::string> paths{"/portal"};
  // Keeps the folder before the slash, so "html/radiolist.zip" becomes "/html"; the update itself
  // adds "/radiolist.zip" to the host it is given.
  for (const auto& [path, body] : kNoCatalogues)
    paths.push_back("/" + path.substr(0, path.find('/')));
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    errors.clear();
    Update(nginx.host() + path);
    EXPECT_EQ(errors, std::vector<std::string>{UpdateFailureText(UpdateFailure::kNotStationList)});
    EXPECT_EQ(Names(*Grid), (Rows{"Eski 1", "Eski 2"}));
    EXPECT_EQ(lRadyoSayisi->text(), QStringLiteral("Radyo Sayısı :2 "));
    EXPECT_EQ(btnGuncelle->text(), QStringLiteral("       Güncelle"));
    EXPECT_EQ(ReadWholeFile(catalogueFile), oldFile);
    EXPECT_EQ(FilesInFolder(), 1u);
  }
}

// Calls the transfer directly, without the pages. Environment variables belong to the whole
// process, so the proxy is unset right after the call, before the checks, to keep later transfers
// direct.
TEST_F(DownloadTest, TheDownloadGoesThroughTheProxyOfTheEnvironment) {
  // The service's server answers a proxy request for any host with its own catalogue.
  ::setenv("http_proxy", ("http://" + nginx.host()).c_str(), 1);
  ::unsetenv("no_proxy");
  ::unsetenv("NO_PROXY");
  // The .invalid domain is reserved and resolves nowhere, so success has to come through the
  // proxy.
  bool got = GetInetFile("http://catalogue.invalid/radiolist.zip?t=1", catalogueFile, "agent");
  ::unsetenv("http_proxy");
  EXPECT_TRUE(got);
  EXPECT_EQ(ReadWholeFile(catalogueFile), CatalogueBytes({{"Yeni 1"}, {"Yeni 2"}, {"Yeni 3"}}));
  // A client sends a proxy the full URL in the request line and an ordinary server just the path,
  // so this line shows which way the request went.
  EXPECT_THAT(
      nginx.AccessLog(),
      ::testing::HasSubstr("GET http://catalogue.invalid/radiolist.zip?t=1 HTTP/1.1\" 200"));
}

// scripts/service runs the service's web server with the starter catalogue; stopped at the end
// of the test, also when it fails.
class ServiceScript {
 public:
  // Waits for the start command to end, so the script must return while its server keeps running.
  // A non-zero exit status leaves started() false instead of throwing, and the test has to check
  // it. The options reach the shell as they are, so the caller quotes paths inside them.
  explicit ServiceScript(const std::string& run, const std::string& options = "") : m_run(run) {
    m_port = FreePort();
    m_started =
        std::system(Command("start --port " + std::to_string(m_port) + " " + options).c_str()) == 0;
  }
  ~ServiceScript() { [[maybe_unused]] int status = std::system(Command("stop").c_str()); }
  // A copy's destructor would stop the server while the first object still used it.
  ServiceScript(const ServiceScript&) = delete;
  ServiceScript& operator=(const ServiceScript&) = delete;

  bool started() const { return m_started; }
  std::string host() const { return "127.0.0.1:" + std::to_string(m_port); }

 private:
  std::string Command(const std::string& action) const {
    return std::string(MV_SOURCE_DIR) + "/scripts/service " + action + " --dir '" + m_run +
           "' >/dev/null";
  }

  std::string m_run;
  int m_port = 0;
  bool m_started = false;
};

TEST_F(DownloadTest, TheServiceScriptPublishesTheStarterCatalogueWhole) {
  TempFolder run;
  // Declared after its folder, so it is destroyed first and the server is stopped before the
  // folder object goes.
  ServiceScript service(run.path());
  ASSERT_TRUE(service.started());
  Update(service.host());
  EXPECT_TRUE(errors.empty());

  ToolResult dumped = RunTool("stations dump --plain '" + catalogueFile + "'");
  ASSERT_EQ(dumped.exitCode, 0);
  std::ifstream starter(std::string(MV_SOURCE_DIR) + "/resources/stations.jsonl");
  std::vector<std::string> expected;
  for (std::string line; std::getline(starter, line);) {
    // Parsing and dumping again evens out spacing and key order, so the comparison is about
    // content and line order. Blank lines of the starter file are skipped.
    if (!line.empty()) expected.push_back(nlohmann::json::parse(line).dump());
  }
  std::vector<std::string> got;
  std::istringstream lines(dumped.out);
  for (std::string line; std::getline(lines, line);)
    got.push_back(nlohmann::json::parse(line).dump());
  // Every field arrives as written, the addresses too.
  EXPECT_EQ(got, expected);
  EXPECT_EQ(Grid->model()->rowCount(), static_cast<int>(expected.size()));
}

TEST_F(DownloadTest, TheServiceScriptPublishesADirectoryDump) {
  TempFolder run;
  TempFolder dumps;
  const std::string dump = dumps.path() + "/dump.json";
  ASSERT_EQ(std::system(("python3 '" + std::string(MV_SOURCE_DIR) +
                         "/tests/peers/directory_server.py' --dump '" + dump + "'")
                            .c_str()),
            0);
  ServiceScript service(run.path(), "--directory-dump '" + dump + "' --country TR");
  ASSERT_TRUE(service.started());
  Update(service.host());
  EXPECT_TRUE(errors.empty());
  EXPECT_GT(Grid->model()->rowCount(), 200);
  std::vector<std::string> names = Names(*Grid);
  // A count of 1 shows that the station is present and was not published twice.
  EXPECT_EQ(std::count(names.begin(), names.end(), "Kırşehir Türkü Radyosu"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "Almanya Türk Radyosu"), 0);
}

}  // namespace
}  // namespace mv::testing
