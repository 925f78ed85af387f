/*
 * Checks the web addresses the program opens and the percent-encoding they rest on. LinkActions
 * builds each address from two hosts and a station code and hands it to a fake opener, which
 * records it in order instead of starting a browser. The encoding tests then cover the two
 * encoders directly, first by table and then over all byte values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/fake_url_opener.h"
#include "integrations/links.h"
#include "integrations/url_encoding.h"

namespace mv {
namespace {

using Strings = std::vector<std::string>;

class LinkActionsTest : public ::testing::Test {
 protected:
  // Declared before m_links, which is given it on construction, so that it is built first and
  // destroyed last.
  FakeUrlOpener m_opener;
  LinkActions m_links{LinkHosts{"melodivanta.example:8642", "www.facebook.com"}, m_opener};
};

TEST_F(LinkActionsTest, OpensTheFourAddressesForStationAbc123) {
  m_links.OpenHomePage();
  m_links.OpenStationPage("abc123");
  m_links.ShareStation("abc123");
  m_links.ShareProgram("abc123");
  EXPECT_EQ(
      m_opener.Opened(),
      (Strings{"http://melodivanta.example:8642", "http://melodivanta.example:8642/web/abc123.htm",
               "http://www.facebook.com/sharer.php?u="
               "http://melodivanta.example:8642/web/abc123.htm",
               "http://www.facebook.com/sharer.php?u=http://melodivanta.example:8642/player/"}));
}

// ShareProgram also needs a code, although the address it shares does not contain one.
TEST_F(LinkActionsTest, WithoutAStationCodeOnlyTheHomePageOpens) {
  m_links.OpenStationPage("");
  m_links.ShareStation("");
  m_links.ShareProgram("");
  EXPECT_TRUE(m_opener.Opened().empty());
  m_links.OpenHomePage();
  EXPECT_EQ(m_opener.Opened(), Strings{"http://melodivanta.example:8642"});
}

TEST_F(LinkActionsTest, AStationCodeCannotChangeTheAddressesShape) {
  m_links.OpenStationPage("../a/b?c=1&d#e f");
  // The & becomes %26 in the page's path and then %2526 inside u=, so decoding u once gives back
  // the page address with its own escapes whole.
  m_links.ShareStation("x&u=http://evil/#");
  EXPECT_EQ(m_opener.Opened(),
            (Strings{"http://melodivanta.example:8642/web/..%2Fa%2Fb%3Fc%3D1%26d%23e%20f.htm",
                     // The station page's own escapes are escaped once more inside "u=".
                     "http://www.facebook.com/sharer.php?u=http://melodivanta.example:8642/web/"
                     "x%2526u%253Dhttp%253A%252F%252Fevil%252F%2523.htm"}));
}

TEST(UrlEncoding, KeepsWhatThePieceMayHoldAndEncodesTheRest) {
  struct Case {
    std::string text;
    std::string segment;
    std::string query;
  };
  // Both encoders keep letters, digits and -._~ as they are; the query form also keeps : / and ?,
  // which have no special meaning inside a value. A space becomes %20, and + is escaped because
  // many readers of a query take it for a space.
  const Case cases[] = {
      {"abc123", "abc123", "abc123"},
      {"A-Z._~09", "A-Z._~09", "A-Z._~09"},
      {"http://h:1/p?x", "http%3A%2F%2Fh%3A1%2Fp%3Fx", "http://h:1/p?x"},
      {"a&b=c+d#e%f g", "a%26b%3Dc%2Bd%23e%25f%20g", "a%26b%3Dc%2Bd%23e%25f%20g"},
      {"T\xC3\xBCrk\xC3\xA7"
       "e",
       "T%C3%BCrk%C3%A7e", "T%C3%BCrk%C3%A7e"},
      {std::string("\x00\x7F\xFF", 3), "%00%7F%FF", "%00%7F%FF"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodePathSegment(c.text), c.segment) << c.text;
    EXPECT_EQ(EncodeQueryValue(c.text), c.query) << c.text;
  }
}

// Undoes percent-encoding; fails the test on a malformed escape.
std::string Decode(const std::string& encoded) {
  std::string out;
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] != '%') {
      out += encoded[i];
      continue;
    }
    // Both hex digits must lie inside the text. The loop runs only when size() is at least 1, so
    // the subtraction cannot wrap.
    EXPECT_LE(i + 2, encoded.size() - 1) << encoded;
    out += static_cast<char>(std::stoi(encoded.substr(i + 1, 2), nullptr, 16));
    // Skips the two digits; the loop's own step passes the percent sign.
    i += 2;
  }
  return out;
}

TEST(UrlEncoding, EveryByteSurvivesAndNoneCanEndThePiece) {
  std::string all;
  // An int, because a one-byte counter could never reach 256 and the loop would not end.
  for (int c = 0; c < 256; ++c) {
    all += static_cast<char>(c);
  }
  const std::string segment = EncodePathSegment(all);
  const std::string query = EncodeQueryValue(all);
  EXPECT_EQ(Decode(segment), all);
  EXPECT_EQ(Decode(query), all);
  EXPECT_EQ(segment.find_first_of("/?#&= +"), std::string::npos) << segment;
  EXPECT_EQ(query.find_first_of("#&= +"), std::string::npos) << query;
}

}  // namespace
}  // namespace mv
