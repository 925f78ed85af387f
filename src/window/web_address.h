#pragma once

#include <QUrl>
#include <string>

namespace mv {

// The address as a QUrl when it is a valid absolute http or https address, else an invalid QUrl.
// Only web pages are handed on: no file, mail or other handler is ever started from here.
QUrl ParseWebAddress(const std::string& url);
bool IsWebAddress(const QUrl& url);

}  // namespace mv
