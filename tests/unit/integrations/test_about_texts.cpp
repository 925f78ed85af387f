/*
 * Checks that the domain, web address and e-mail shown to the user all come from the one service
 * host, and that the description carries the domain it is given.
 */
#include <gtest/gtest.h>

#include "integrations/about_texts.h"

namespace mv {
namespace {

TEST(AboutTexts, DeriveFromTheServiceHost) {
  struct Case {
    const char* host;
    const char* domain;
    const char* email;
  };
  const Case cases[] = {
      {"www.melodivanta.com", "melodivanta.com", "info@melodivanta.com"},
      {"radio.example.org", "radio.example.org", "info@radio.example.org"},
      {"127.0.0.1:8642", "127.0.0.1", "info@127.0.0.1"},
      {"www.melodivanta.com:80", "melodivanta.com", "info@melodivanta.com"},
      {"[::1]:8642", "[::1]", "info@[::1]"},
      {"[::1]", "[::1]", "info@[::1]"},
  };
  for (const Case& c : cases) {
    const AboutTexts texts = MakeAboutTexts(c.host);
    EXPECT_EQ(texts.domainName, c.domain) << c.host;
    EXPECT_EQ(texts.webAddress, c.host);
    EXPECT_EQ(texts.email, c.email) << c.host;
    EXPECT_FALSE(texts.credit.empty());
  }
}

TEST(AboutTexts, DescriptionNamesTheDomain) {
  EXPECT_EQ(AboutDescription("melodivanta.com"),
            "Bu yazılım melodivanta.com tarafından geliştirilmiştir. Kullanılması ve dağıtılması "
            "ücretsizdir. ");
}

}  // namespace
}  // namespace mv
