/*
 * Checks that a dotted version text is cut to three numbers, and that the version built into the
 * program has that form.
 */
#include <gtest/gtest.h>

#include <regex>

#include "integrations/exe_version.h"

namespace mv {
namespace {

TEST(ExeVersion, ShowsTheFirstThreeNumbers) {
  struct Case {
    const char* dotted;
    const char* version;
  };
  // One to four numbers up to 65535 are accepted and missing ones become 0, so 3 gives 3.0.0.
  // Other texts give an empty version, never a partial one.
  const Case cases[] = {
      {"2.7.0.0", "2.7.0"}, {"1.2.3.4", "1.2.3"},     {"65535.0.9.1", "65535.0.9"},
      {"2.7", "2.7.0"},     {"3", "3.0.0"},           {"", ""},
      {"2..0", ""},         {"2.7.0.", ""},           {"1.2.3.4.5", ""},
      {"2.x.0", ""},        {"65536.0.0.0", ""},      {"-1.0.0", ""},
      {" 2.7.0", ""},       {"99999999999999.1", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExeVersionFromText(c.dotted), c.version) << '"' << c.dotted << '"';
  }
}

TEST(ExeVersion, TheCompiledInVersionReads) {
  EXPECT_TRUE(std::regex_match(GetExeVersion(), std::regex(R"(\d+\.\d+\.\d+)"))) << GetExeVersion();
}

}  // namespace
}  // namespace mv
