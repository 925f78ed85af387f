/*
 * Loads one page at a time, and its images as the document asks for them. Navigate drops the loads
 * under way and starts the page request; OnPageFinished sets the HTML, whose images come through
 * loadResource and are replaced one by one in OnImageFinished. m_pageUrl is the base for resolving
 * images and links, and m_images remembers which names this page has already requested.
 */
#include "window/text_browser_control.h"

#include <QImage>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStyle>
#include <QStringDecoder>

#include "window/web_address.h"

namespace mv {
namespace {

// A banner page and its pictures are a few kilobytes each; anything far larger is not a banner.
constexpr qint64 kMaxReplyBytes = 1024 * 1024;
constexpr int kMaxImages = 16;
constexpr int kTransferTimeoutMs = 15000;

// The header's charset wins, then what the HTML itself declares, then UTF-8. From `text/html;
// charset="iso-8859-9"; x=1` the text after the 8 characters of "charset=" is cut at the semicolon
// and stripped of quotes, leaving iso-8859-9. A name the decoder does not know falls through to
// the next choice.
QString DecodePage(const QByteArray& body, const QByteArray& contentType) {
  const int at = contentType.toLower().indexOf("charset=");
  if (at >= 0) {
    QByteArray name = contentType.mid(at + 8);
    const int end = name.indexOf(';');
    if (end >= 0) {
      name.truncate(end);
    }
    name = name.replace('"', QByteArray()).trimmed();
    QStringDecoder decoder(name.constData());
    if (decoder.isValid()) {
      return decoder.decode(body);
    }
  }
  QStringDecoder decoder = QStringDecoder::decoderForHtml(body);
  if (decoder.isValid()) {
    return decoder.decode(body);
  }
  return QString::fromUtf8(body);
}

bool Succeeded(QNetworkReply* reply) {
  // A reply without an HTTP status reads as 0 here and so counts as failed.
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  return reply->error() == QNetworkReply::NoError && status >= 200 && status <= 299 &&
         reply->bytesAvailable() <= kMaxReplyBytes;
}

// Stands in for an image that is not (yet) there: takes no room unless the page sizes it, and
// shows nothing. An empty answer would make the document look for a local file instead.
QImage NoImage() {
  QImage image(1, 1, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  return image;
}

}  // namespace

TextBrowserControl::TextBrowserControl(UrlOpener& opener, QWidget* parent)
    : QTextBrowser(parent), m_opener(opener) {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // QTextBrowser would otherwise load a clicked link into itself; anchorClicked is still emitted.
  setOpenLinks(false);
  setOpenExternalLinks(false);
  setUndoRedoEnabled(false);
  setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  setFocusPolicy(Qt::NoFocus);
  connect(this, &QTextBrowser::anchorClicked, this, &TextBrowserControl::OnAnchorClicked);
  MarkShown(false);
}

void TextBrowserControl::MarkShown(bool shown) {
  // The skin gives a strip without a page the frame's colour instead of an empty white one.
  setProperty("pageShown", shown);
  // A style sheet does not re-evaluate its property selectors when a dynamic property changes;
  // polishing again makes it do so.
  style()->unpolish(this);
  style()->polish(this);
}

QNetworkReply* TextBrowserControl::Get(const QUrl& address) {
  QNetworkRequest request(address);
  request.setTransferTimeout(kTransferTimeoutMs);
  QNetworkReply* reply = m_network.get(request);
  connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
    if (received > kMaxReplyBytes) {
      // Aborting emits `finished` with an error, so an oversized reply ends in the ordinary
      // failure path.
      reply->abort();
    }
  });
  return reply;
}

void TextBrowserControl::CancelLoads() {
  QList<QPointer<QNetworkReply>> replies = m_images.values();
  replies.append(m_page);
  m_images.clear();
  m_page.clear();
  for (const QPointer<QNetworkReply>& reply : replies) {
    if (reply) {
      // Disconnected before the abort, which emits `finished` at once: the handler would otherwise
      // treat the dropped load as the current page's failure and clear the strip.
      reply->disconnect(this);
      reply->abort();
      reply->deleteLater();
    }
  }
}

void TextBrowserControl::Navigate(const std::string& url) {
  CancelLoads();
  const QUrl address = ParseWebAddress(url);
  if (!address.isValid()) {
    clear();
    m_pageUrl.clear();
    MarkShown(false);
    emit PageFinished(false);
    return;
  }
  QNetworkReply* reply = Get(address);
  m_page = reply;
  connect(reply, &QNetworkReply::finished, this, [this, reply] { OnPageFinished(reply); });
}

void TextBrowserControl::OnPageFinished(QNetworkReply* reply) {
  reply->deleteLater();
  m_page.clear();
  if (!Succeeded(reply)) {
    clear();
    m_pageUrl.clear();
    MarkShown(false);
    emit PageFinished(false);
    return;
  }
  // Set before the HTML, because loadResource resolves image names against it.
  m_pageUrl = reply->url();
  document()->setBaseUrl(m_pageUrl);
  setHtml(DecodePage(reply->readAll(),
                     reply->header(QNetworkRequest::ContentTypeHeader).toByteArray()));
  MarkShown(true);
  emit PageFinished(true);
}

QVariant TextBrowserControl::loadResource(int type, const QUrl& name) {
  if (type != QTextDocument::ImageResource) {
    return QString();
  }
  const QUrl address = m_pageUrl.resolved(name);
  // Entries stay after their reply has ended, so a name asked for again is not fetched twice, even
  // if it failed. The limit therefore counts distinct names per page: a seventeenth keeps the
  // placeholder.
  if (IsWebAddress(address) && !m_images.contains(name) && m_images.size() < kMaxImages) {
    QNetworkReply* reply = Get(address);
    m_images.insert(name, reply);
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, name] { OnImageFinished(reply, name); });
  }
  return NoImage();
}

void TextBrowserControl::OnImageFinished(QNetworkReply* reply, const QUrl& name) {
  reply->deleteLater();
  QImage image;
  if (!Succeeded(reply) || !image.loadFromData(reply->readAll())) {
    // The placeholder stays and no signal is sent.
    return;
  }
  // Stored under the name the document asked with, not the resolved address, so that its next
  // lookup finds the picture.
  document()->addResource(QTextDocument::ImageResource, name, image);
  // The layout measured the stand-in; lay the page out again around the real picture.
  document()->markContentsDirty(0, document()->characterCount());
  emit ImageLoaded(name);
}

void TextBrowserControl::OnAnchorClicked(const QUrl& link) {
  const QUrl target = m_pageUrl.resolved(link);
  if (IsWebAddress(target)) {
    m_opener.Open(target.toEncoded().toStdString());
  }
}

}  // namespace mv
