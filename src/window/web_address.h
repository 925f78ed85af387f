#pragma once

#include <QUrl>
#include <string>

namespace mv {

// The address as a QUrl when it is a valid absolute http or https address, else an invalid QUrl.
// Only web pages are handed on: no file, mail or other handler is ever started from here.
QUrl ParseWebAddress(const std::string& url);
bool IsWebAddress(const QUrl& url);

// The web site a station names (its WEB field: "www.radyo.com.tr" or a whole address) as an
// http or https address. Invalid for none, for the service's own host (which stands in for a
// station without a site) and for a bare IP address, which is no site a listener could read.
QUrl StationSiteAddress(const std::string& stationWeb, const std::string& serviceHost);
// What the link label shows of a site: its host without "www.".
QString SiteCaption(const QUrl& site);

}  // namespace mv
