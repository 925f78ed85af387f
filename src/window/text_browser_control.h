#pragma once

#include <QHash>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

#include "integrations/browser_control.h"
#include "integrations/url_opener.h"

class QNetworkReply;

namespace mv {

// The banner strip: fetches a page with Qt Network and shows its HTML in a QTextBrowser, which
// runs no scripts. Its images come over the network too; nothing of the page is ever read from a
// local file. Clicked links go to the UrlOpener; a page that cannot be loaded leaves the strip
// empty. The property "pageShown" says whether a page shows, for the skin to paint the strip.
class TextBrowserControl final : public QTextBrowser, public BrowserControl {
  Q_OBJECT

 public:
  explicit TextBrowserControl(UrlOpener& opener, QWidget* parent = nullptr);

  void Navigate(const std::string& url) override;

  // What the page refers to: its http and https images are fetched and shown when they arrive;
  // everything else (local files, style sheets, frames) stays empty.
  QVariant loadResource(int type, const QUrl& name) override;

 signals:
  // The page arrived and is shown, or it failed and the strip was cleared.
  void PageFinished(bool shown);
  // An image of the page arrived and is shown.
  void ImageLoaded(const QUrl& name);

 private:
  void MarkShown(bool shown);
  void CancelLoads();
  void OnPageFinished(QNetworkReply* reply);
  void OnImageFinished(QNetworkReply* reply, const QUrl& name);
  void OnAnchorClicked(const QUrl& link);
  QNetworkReply* Get(const QUrl& address);

  UrlOpener& m_opener;
  QNetworkAccessManager m_network;
  QPointer<QNetworkReply> m_page;
  QHash<QUrl, QPointer<QNetworkReply>> m_images;
  QUrl m_pageUrl;
};

}  // namespace mv
