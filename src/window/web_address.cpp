/*
 * Decides which addresses count as web pages and turns a station's site field into a link and its
 * caption.
 */
#include "window/web_address.h"

#include <QByteArray>
#include <QHostAddress>

namespace mv {

bool IsWebAddress(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && !url.host().isEmpty() &&
         (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QUrl ParseWebAddress(const std::string& url) {
  // Strict mode rejects a malformed address instead of repairing it.
  const QUrl parsed = QUrl::fromEncoded(QByteArray::fromStdString(url), QUrl::StrictMode);
  return IsWebAddress(parsed) ? parsed : QUrl();
}

QUrl StationSiteAddress(const std::string& stationWeb, const std::string& serviceHost) {
  // For a field of spaces only, find_last_not_of gives npos, and npos + 1 wraps to 0, leaving an
  // empty string.
  const std::string web = stationWeb.substr(0, stationWeb.find_last_not_of(' ') + 1);
  if (web.empty() || web == serviceHost) return {};
  const bool whole = web.find("://") != std::string::npos;
  const QUrl site = ParseWebAddress(whole ? web : "http://" + web);
  if (!site.isValid() || !QHostAddress(site.host()).isNull()) return {};
  return site;
}

QString SiteCaption(const QUrl& site) {
  QString host = site.host();
  if (host.startsWith(QLatin1String("www."))) host.remove(0, 4);
  return host;
}

}  // namespace mv
