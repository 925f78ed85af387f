/*
 * Hands a web address to the desktop's browser; one that does not parse as valid is dropped
 * silently, and only a failed launch is logged and told.
 */
#include "window/desktop_url_opener.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>

#include "base/log.h"
#include "window/web_address.h"

namespace mv {

void DesktopUrlOpener::Open(const std::string& url) {
  const QUrl address = ParseWebAddress(url);
  if (!address.isValid() || QDesktopServices::openUrl(address)) return;
  LogWarning("links", "no web browser opened " + AddressForLog(url));
  m_messages.Show(QApplication::activeWindow(), m_texts.NoBrowserText(),
                  MessageBoxes::Icon::kError);
}

}  // namespace mv
