#include <gtest/gtest.h>

#include "integrations/banner.h"

namespace mv {
namespace {

TEST(BannerAddress, JoinsVersionClientIdAndLanguage) {
  struct Case {
    BannerInputs inputs;
    const char* address;
  };
  const Case cases[] = {
      {{"127.0.0.1:8642", "2.7.0", "S1ABCD234567", "Turkish"},
       "http://127.0.0.1:8642/melodivantaplayer.asp?q=melodivantaplayer&v=2.7.0&cid=S1ABCD234567"
       "&lng=Turkish"},
      // A failed disk query and an unreadable version leave their values empty.
      {{"www.melodivanta.com", "", "", "English"},
       "http://www.melodivanta.com/melodivantaplayer.asp?q=melodivantaplayer&v=&cid=&lng=English"},
      {{"h", "2.7.0", "", ""},
       "http://h/melodivantaplayer.asp?q=melodivantaplayer&v=2.7.0&cid=&lng="},
      // A disk serial is outside text: it can never add a key or a fragment.
      {{"h", "2.7.0", "X&lng=Evil#", "Norwegian Bokm\xC3\xA5l"},
       "http://h/melodivantaplayer.asp?q=melodivantaplayer&v=2.7.0&cid=X%26lng%3DEvil%23"
       "&lng=Norwegian%20Bokm%C3%A5l"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BannerAddress(c.inputs), c.address);
  }
}

}  // namespace
}  // namespace mv
