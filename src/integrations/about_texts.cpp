#include "integrations/about_texts.h"

namespace mv {

AboutTexts MakeAboutTexts(const std::string& serviceHost) {
  std::string domain = serviceHost;
  // A bracketed IPv6 address keeps its colons; only a port after the host goes.
  const std::size_t colon = domain.rfind(':');
  if (colon != std::string::npos && domain.find(']', colon) == std::string::npos) {
    domain.erase(colon);
  }
  if (domain.starts_with("www.")) {
    domain.erase(0, 4);
  }
  return AboutTexts{domain, serviceHost, "info@" + domain, "Melodivanta ekibi"};
}

std::string AboutDescription(const std::string& domainName) {
  return "Bu yazılım " + domainName +
         " tarafından geliştirilmiştir. Kullanılması ve dağıtılması ücretsizdir. ";
}

}  // namespace mv
