/*
 * Drives the banner strip's browser control against a local HTTP server and a fake link opener.
 * Load starts a navigation and waits for the one PageFinished signal, whose argument says whether
 * a page is shown. The tests then compare the document's text, the server's list of requests and
 * the opened addresses. Between them they cover scripts, character sets, failed loads, overlapping
 * navigations, link clicks and images.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include "fakes/fake_url_opener.h"
#include "integrations/banner.h"
#include "local_http_server.h"
#include "qt_printers.h"
#include "window/text_browser_control.h"

namespace mv {
namespace {

using Strings = std::vector<std::string>;

class TextBrowserControlTest : public ::testing::Test {
 protected:
  // Navigates and waits for the strip to finish; returns whether the page is shown.
  bool Load(const std::string& url) {
    // The spy must exist before Navigate, because a refused address may finish inside that call.
    // For the same reason wait() is used only while nothing has been caught; it waits for a
    // further signal and would time out otherwise.
    QSignalSpy finished(&m_browser, &TextBrowserControl::PageFinished);
    m_browser.Navigate(url);
    if (finished.isEmpty() && !finished.wait(10000)) {
      ADD_FAILURE() << "no answer for " << url;
      return false;
    }
    // A second signal for one navigation would be an error even if both carried the same result.
    EXPECT_EQ(finished.size(), 1);
    return finished.takeFirst().at(0).toBool();
  }

  LocalHttpServer m_server;
  FakeUrlOpener m_opener;
  TextBrowserControl m_browser{m_opener};
};

TEST_F(TextBrowserControlTest, ShowsTheBannerPageWithoutItsScript) {
  const std::string address = BannerAddress({"x", "2.7.0", "S1AB", "Turkish"});
  // Only the part from "/melo" on is kept, so the path and query that BannerAddress builds are
  // requested from the local server instead of the real host.
  const QByteArray target = QByteArray::fromStdString(address.substr(address.find("/melo")));
  m_server.Add(target, {200, "text/html",
                        "<html><body><script>document.write('scripted')</script>"
                        "<b>Merhaba</b> dinleyici</body></html>"});
  const std::string local = m_server.Address(target).toStdString();

  ASSERT_TRUE(Load(local));
  // One request exactly: the page is fetched once and nothing else is asked of the server.
  EXPECT_EQ(m_server.Requests(), QList<QByteArray>{target});
  EXPECT_EQ(m_browser.toPlainText().trimmed(), QStringLiteral("Merhaba dinleyici"));
}

TEST_F(TextBrowserControlTest, DecodesThePagesCharacterSet) {
  // The literal is split before the "e" because a hex escape takes every hex digit that follows;
  // "\xA7e" would be read as one oversized character.
  m_server.Add("/utf8", {200, "text/html; charset=utf-8",
                         "<p>T\xC3\xBCrk\xC3\xA7"
                         "e</p>"});
  // Here the header names no character set, so the decoding has to follow the page's meta element.
  m_server.Add("/meta", {200, "text/html",
                         "<html><head><meta charset=\"utf-8\"></head><p>\xC3\x87"
                         "al</p></html>"});
  ASSERT_TRUE(Load(m_server.Address("/utf8").toStdString()));
  EXPECT_EQ(m_browser.toPlainText().trimmed(), QStringLiteral("Türkçe"));
  ASSERT_TRUE(Load(m_server.Address("/meta").toStdString()));
  EXPECT_EQ(m_browser.toPlainText().trimmed(), QStringLiteral("Çal"));
}

TEST_F(TextBrowserControlTest, AFailedLoadLeavesTheStripEmpty) {
  m_server.Add("/page", {200, "text/html", "<p>eski</p>"});
  m_server.Add("/error", {500, "text/html", "<p>Internal error</p>"});
  // 3 * 1024 * 1024 is 3145728 bytes. The status and type are those of a good page, so the size
  // alone has to cause the failure.
  m_server.Add("/huge", {200, "text/html", QByteArray(3 * 1024 * 1024, 'a')});
  // A port that was free a moment ago: nothing listens there any more.
  QTcpServer probe;
  // Port 0 lets the system choose a free port. It has to be read before close(), after which
  // connections to it are refused.
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
  const std::string refused = "http://127.0.0.1:" + std::to_string(probe.serverPort()) + "/page";
  probe.close();

  for (const std::string& url :
       {m_server.Address("/missing").toStdString(), m_server.Address("/error").toStdString(),
        m_server.Address("/huge").toStdString(), refused, std::string("file:///etc/hostname"),
        std::string("not an address")}) {
    // A good page is loaded before each bad address. Otherwise the strip would already be empty
    // from the previous failure and the check would prove nothing.
    ASSERT_TRUE(Load(m_server.Address("/page").toStdString()));
    EXPECT_FALSE(Load(url)) << url;
    EXPECT_EQ(m_browser.toPlainText(), QString()) << url;
  }
}

TEST_F(TextBrowserControlTest, ANewerNavigationReplacesOneUnderWay) {
  m_server.Add("/slow", {200, "text/html", "<p>slow</p>", 300});
  m_server.Add("/page", {200, "text/html", "<p>fresh</p>"});
  QSignalSpy finished(&m_browser, &TextBrowserControl::PageFinished);
  m_browser.Navigate(m_server.Address("/slow").toStdString());
  // The second navigation starts only after the server has seen the first request, so it
  // interrupts a load that is really under way.
  ASSERT_TRUE(QTest::qWaitFor([&] { return m_server.Requests().size() == 1; }, 10000));
  m_browser.Navigate(m_server.Address("/page").toStdString());
  ASSERT_TRUE(finished.wait(10000));
  // The slow page answers after the fresh one is shown; it must not replace it.
  QTest::qWait(500);
  // The replaced navigation must not report an end of its own, so the spy holds only the signal of
  // the fresh page.
  EXPECT_EQ(finished.size(), 1);
  EXPECT_EQ(m_browser.toPlainText().trimmed(), QStringLiteral("fresh"));
}

TEST_F(TextBrowserControlTest, ClickedLinksOpenInTheBrowserOnlyWhenTheyAreWebPages) {
  m_server.Add("/dir/page",
               {200, "text/html",
                "<a href=\"../web/abc123.htm\">rel</a> <a href=\"https://x.example/p?a=1\">abs</a> "
                "<a href=\"file:///etc/passwd\">file</a> <a href=\"javascript:alert(1)\">js</a>"});
  ASSERT_TRUE(Load(m_server.Address("/dir/page").toStdString()));
  // Clicks need real text geometry, so the control gets a size and is shown before cursorRect is
  // asked for positions.
  m_browser.resize(400, 40);
  m_browser.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_browser));
  for (const QString& text : {QStringLiteral("rel"), QStringLiteral("abs"), QStringLiteral("file"),
                              QStringLiteral("js")}) {
    QTextCursor cursor = m_browser.document()->find(text);
    ASSERT_FALSE(cursor.isNull()) << text.toStdString();
    // One character past the start lies inside the link's text. The start itself is the boundary
    // with the preceding space, where a click could miss the link.
    cursor.setPosition(cursor.selectionStart() + 1);
    const QPoint at = m_browser.cursorRect(cursor).center();
    QTest::mouseClick(m_browser.viewport(), Qt::LeftButton, {}, at);
  }
  // The relative link is resolved against the page: "../web/abc123.htm" seen from /dir/page
  // becomes /web/abc123.htm on the same server. The file and javascript links leave no entry.
  EXPECT_EQ(m_opener.Opened(), (Strings{m_server.Address("/web/abc123.htm").toStdString(),
                                        "https://x.example/p?a=1"}));
}

TEST_F(TextBrowserControlTest, ShowsWebImagesButNeverReadsLocalFiles) {
  // The unusual size of 4 by 3 pixels identifies the picture later: a resource of that size is
  // this image, another size means that it was not loaded.
  QImage picture(4, 3, QImage::Format_RGB32);
  picture.fill(Qt::red);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("secret.png"));
  ASSERT_TRUE(picture.save(path));
  QByteArray png;
  {
    // The inner scope closes the buffer before png is handed to the server.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
  }
  const QUrl fileUrl = QUrl::fromLocalFile(path);
  m_server.Add("/pic.png", {200, "image/png", png});
  m_server.Add("/img", {200, "text/html",
                        "<img src=\"" + fileUrl.toEncoded() +
                            "\"><img src=\"secret.png\">"
                            "<img src=\"/pic.png\">"});

  QSignalSpy images(&m_browser, &TextBrowserControl::ImageLoaded);
  m_browser.show();
  ASSERT_TRUE(Load(m_server.Address("/img").toStdString()));
  ASSERT_TRUE(images.wait(10000));
  const QUrl pictureAddress(QString::fromUtf8(m_server.Address("/pic.png")));
  EXPECT_EQ(images.takeFirst().at(0).toUrl(), pictureAddress);

  const auto shown = [&](const QUrl& name) {
    return qvariant_cast<QImage>(
        m_browser.document()->resource(QTextDocument::ImageResource, name));
  };
  EXPECT_EQ(shown(pictureAddress).size(), picture.size());
  for (const QUrl& local : {fileUrl, QUrl(QStringLiteral("secret.png")),
                            QUrl(QString::fromUtf8(m_server.Address("/secret.png")))}) {
    // The same picture exists on disk under this name, so a matching size would mean that the
    // local file had been read. An empty image or a placeholder passes.
    EXPECT_NE(shown(local).size(), picture.size()) << local.toString().toStdString();
  }
  Strings requests;
  for (const QByteArray& target : m_server.Requests()) {
    requests.push_back(target.toStdString());
  }
  // The two images may be requested in either order, so the list is sorted before comparing.
  // "/secret.png" belongs in it: the relative name is asked of the web server, not looked up in a
  // folder.
  std::sort(requests.begin(), requests.end());
  EXPECT_EQ(requests, (Strings{"/img", "/pic.png", "/secret.png"}));
}

}  // namespace
}  // namespace mv
