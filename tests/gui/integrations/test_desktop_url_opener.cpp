/*
 * Checks which addresses the opener hands to the desktop, which it drops without a word, and what
 * it says when no browser can be started. The fixture registers a catcher as Qt's URL handler, so
 * an opened address lands in a list instead of a browser. The last test goes without the fixture,
 * because a registered handler would take the address before any browser was looked for.
 */
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QObject>
#include <QUrl>

#include "fakes/fake_window_edges.h"
#include "integrations/links.h"
#include "unit/temp_folder.h"
#include "window/desktop_url_opener.h"

namespace mv {
namespace {

// Stands in for the desktop's browser and mail programs.
class UrlCatcher final : public QObject {
  Q_OBJECT

 public:
  std::vector<std::string> caught;

 public slots:
  // Qt calls this slot by its name, given as "Catch" below, so a rename must be made in both
  // places. The encoded form keeps percent escapes comparable.
  void Catch(const QUrl& url) { caught.push_back(url.toEncoded().toStdString()); }
};

class DesktopUrlOpenerTest : public ::testing::Test {
 protected:
  // URL handlers hold for the whole process, so the destructor takes them away again before
  // another test runs.
  DesktopUrlOpenerTest() {
    for (const char* scheme : kSchemes) {
      QDesktopServices::setUrlHandler(QLatin1String(scheme), &m_catcher, "Catch");
    }
  }
  ~DesktopUrlOpenerTest() override {
    for (const char* scheme : kSchemes) {
      QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }
  }

  // The opener must refuse file, mailto and javascript; they are caught as well so that one let
  // through shows up in the list instead of starting a program.
  static constexpr const char* kSchemes[] = {"http", "https", "file", "mailto", "javascript"};
  UrlCatcher m_catcher;
  testing::FakeMessageBoxes m_messages;
  LanguageTexts m_texts;
  DesktopUrlOpener m_opener{m_messages, m_texts};
};

TEST_F(DesktopUrlOpenerTest, HandsTheLinkAddressesToTheBrowserUnchanged) {
  const std::vector<std::string> addresses = {
      HomePageAddress("127.0.0.1:8642"),
      StationPageAddress("127.0.0.1:8642", "abc123"),
      ShareAddress("www.facebook.com", StationPageAddress("127.0.0.1:8642", "abc123")),
      ShareAddress("www.facebook.com", ProgramPageAddress("127.0.0.1:8642")),
      StationPageAddress("127.0.0.1:8642", "a b&c#d/\xC3\xA7"),
      "https://example.org/p?a=1",
  };
  for (const std::string& address : addresses) {
    m_opener.Open(address);
  }
  EXPECT_EQ(m_catcher.caught, addresses);
  EXPECT_TRUE(m_messages.shown.empty());
}

TEST_F(DesktopUrlOpenerTest, OpensNothingButWebPages) {
  for (const char* address :
       {"file:///etc/passwd", "mailto:info@example.org", "javascript:alert(1)", "http://", "",
        "http://exa mple.org/", "/web/abc123.htm", "ftp://example.org/"}) {
    m_opener.Open(address);
  }
  EXPECT_TRUE(m_catcher.caught.empty()) << m_catcher.caught.front();
  EXPECT_TRUE(m_messages.shown.empty()) << "an address that is no web page is not a failure";
}

TEST(DesktopUrlOpener, AWebPageThatNoBrowserTakesIsSaidInTheLanguage) {
  // A desktop without a browser: nothing on the path, no browser named.
  testing::TempFolder empty;
  // The old path is put back before the first assertion, since a failing ASSERT leaves the test at
  // once and later tests would run with the empty one.
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", QByteArray::fromStdString(empty.path()));
  qunsetenv("BROWSER");
  qunsetenv("DEFAULT_BROWSER");
  testing::FakeMessageBoxes messages;
  LanguageTexts texts;
  texts.SetText("112", "No browser here.");
  DesktopUrlOpener opener(messages, texts);
  opener.Open("https://duckduckgo.com/?q=Bar%C4%B1%C5%9F");
  qputenv("PATH", path);
  ASSERT_EQ(messages.shown.size(), 1U);
  EXPECT_EQ(messages.shown[0].text, "No browser here.");
  EXPECT_EQ(messages.shown[0].icon, MessageBoxes::Icon::kError);
}

}  // namespace
}  // namespace mv

#include "test_desktop_url_opener.moc"
