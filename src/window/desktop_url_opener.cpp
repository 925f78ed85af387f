/*
 * Hands an address to the desktop only if ParseWebAddress finds it valid; others are ignored
 * without a message.
 */
#include "window/desktop_url_opener.h"

#include <QDesktopServices>
#include <QUrl>

#include "window/web_address.h"

namespace mv {

void DesktopUrlOpener::Open(const std::string& url) {
  const QUrl address = ParseWebAddress(url);
  if (address.isValid()) {
    QDesktopServices::openUrl(address);
  }
}

}  // namespace mv
