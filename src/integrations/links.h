#pragma once

#include <string>
#include <utility>

#include "integrations/url_opener.h"

namespace mv {

// The web addresses of the player's link labels. Hosts are settings and used as they stand; the
// station code comes from the catalogue and is encoded as one path segment.
std::string HomePageAddress(const std::string& serviceHost);
std::string StationPageAddress(const std::string& serviceHost, const std::string& stationCode);
std::string ProgramPageAddress(const std::string& serviceHost);
// The social network's share page for sharedAddress, which travels as the "u" query value.
std::string ShareAddress(const std::string& shareHost, const std::string& sharedAddress);

struct LinkHosts {
  std::string serviceHost;
  std::string shareHost;
};

// What the link labels do when clicked. The three station links do nothing while no station code
// is known; the program share link needs one too, though its address never holds it.
class LinkActions {
 public:
  LinkActions(LinkHosts hosts, UrlOpener& opener) : m_hosts(std::move(hosts)), m_opener(opener) {}

  // sLink, linkMelodivanta and the contact e-mail label alike.
  void OpenHomePage();
  void OpenStationPage(const std::string& stationCode);
  void ShareStation(const std::string& stationCode);
  void ShareProgram(const std::string& stationCode);

 private:
  LinkHosts m_hosts;
  UrlOpener& m_opener;
};

}  // namespace mv
