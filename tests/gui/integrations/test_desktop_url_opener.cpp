/*
 * Checks which addresses the opener passes to the desktop. The fixture routes five URL schemes to
 * a recording object instead of real programs, each test sends addresses through the opener, and
 * the recorded list is compared with what was sent. Web addresses must arrive byte for byte, and
 * the refused ones must leave the list empty.
 */
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QObject>
#include <QUrl>

#include "integrations/links.h"
#include "window/desktop_url_opener.h"

namespace mv {
namespace {

// Stands in for the desktop's browser and mail programs.
class UrlCatcher final : public QObject {
  Q_OBJECT

 public:
  std::vector<std::string> caught;

 public slots:
  void Catch(const QUrl& url) { caught.push_back(url.toEncoded().toStdString()); }
};

class DesktopUrlOpenerTest : public ::testing::Test {
 protected:
  DesktopUrlOpenerTest() {
    // Handlers are registered for the whole process, so the destructor has to take them back while
    // the catcher still exists. Its body runs before the members are destroyed.
    for (const char* scheme : kSchemes) {
      QDesktopServices::setUrlHandler(QLatin1String(scheme), &m_catcher, "Catch");
    }
  }
  ~DesktopUrlOpenerTest() override {
    for (const char* scheme : kSchemes) {
      QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }
  }

  static constexpr const char* kSchemes[] = {"http", "https", "file", "mailto", "javascript"};
  UrlCatcher m_catcher;
  DesktopUrlOpener m_opener;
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
}

TEST_F(DesktopUrlOpenerTest, OpensNothingButWebPages) {
  for (const char* address :
       {"file:///etc/passwd", "mailto:info@example.org", "javascript:alert(1)", "http://", "",
        "http://exa mple.org/", "/web/abc123.htm", "ftp://example.org/"}) {
    m_opener.Open(address);
  }
  // front() is evaluated only when the check fails, and then the list has an entry.
  EXPECT_TRUE(m_catcher.caught.empty()) << m_catcher.caught.front();
}

}  // namespace
}  // namespace mv

#include "test_desktop_url_opener.moc"
