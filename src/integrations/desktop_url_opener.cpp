/*
 * Hands an address to the desktop's URL handler, and silently drops one that ParseWebAddress finds
 * invalid.
 */
#include "integrations/desktop_url_opener.h"

#include <QDesktopServices>
#include <QUrl>

#include "integrations/web_address.h"

namespace mv {

void DesktopUrlOpener::Open(const std::string& url) {
  const QUrl address = ParseWebAddress(url);
  if (address.isValid()) {
    QDesktopServices::openUrl(address);
  }
}

}  // namespace mv
