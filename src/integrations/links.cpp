/*
 * Builds the link addresses and opens them through the UrlOpener. The free functions only join
 * text; the LinkActions methods supply the configured hosts, and those that take a station code
 * return before opening anything when it is empty.
 */
#include "integrations/links.h"

#include "integrations/url_encoding.h"

namespace mv {

std::string HomePageAddress(const std::string& serviceHost) {
  return "http://" + serviceHost;
}

std::string StationPageAddress(const std::string& serviceHost, const std::string& stationCode) {
  return "http://" + serviceHost + "/web/" + EncodePathSegment(stationCode) + ".htm";
}

std::string ProgramPageAddress(const std::string& serviceHost) {
  return "http://" + serviceHost + "/player/";
}

std::string ShareAddress(const std::string& shareHost, const std::string& sharedAddress) {
  return "http://" + shareHost + "/sharer.php?u=" + EncodeQueryValue(sharedAddress);
}

void LinkActions::OpenHomePage() {
  m_opener.Open(HomePageAddress(m_hosts.serviceHost));
}

void LinkActions::OpenStationPage(const std::string& stationCode) {
  if (stationCode.empty()) {
    return;
  }
  m_opener.Open(StationPageAddress(m_hosts.serviceHost, stationCode));
}

void LinkActions::ShareStation(const std::string& stationCode) {
  if (stationCode.empty()) {
    return;
  }
  // The station code is encoded twice: as a path segment of the page address, then with that whole
  // address as the query value. Decoding the value once gives the page address back.
  m_opener.Open(
      ShareAddress(m_hosts.shareHost, StationPageAddress(m_hosts.serviceHost, stationCode)));
}

void LinkActions::ShareProgram(const std::string& stationCode) {
  if (stationCode.empty()) {
    return;
  }
  m_opener.Open(ShareAddress(m_hosts.shareHost, ProgramPageAddress(m_hosts.serviceHost)));
}

}  // namespace mv
