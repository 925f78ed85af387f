#pragma once

#include <string>

namespace mv {

// The service's names shown in the about box, all derived from the ServiceHost setting so that
// what the box shows is what its links open.
struct AboutTexts {
  std::string domainName;  // in the description: the host without port and "www."
  std::string webAddress;  // the web link's caption: the host as set
  std::string email;       // the contact label's caption: "info@" and the domain
  std::string credit;      // the credit line
};

AboutTexts MakeAboutTexts(const std::string& serviceHost);

// The description line of the about box for a domain name.
std::string AboutDescription(const std::string& domainName);

}  // namespace mv
