/*
 * Accepts a URL only if it is valid, names a host and uses http or https; ParseWebAddress turns
 * everything else into an invalid QUrl.
 */
#include "window/web_address.h"

#include <QByteArray>

namespace mv {

bool IsWebAddress(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && !url.host().isEmpty() &&
         (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QUrl ParseWebAddress(const std::string& url) {
  // StrictMode refuses malformed text that the tolerant default would try to repair.
  const QUrl parsed = QUrl::fromEncoded(QByteArray::fromStdString(url), QUrl::StrictMode);
  return IsWebAddress(parsed) ? parsed : QUrl();
}

}  // namespace mv
