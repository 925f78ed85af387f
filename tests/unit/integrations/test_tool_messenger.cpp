/*
 * Runs the messenger command through RunTool and compares exit code and output exactly. A
 * published, playing song gives a text line and a hex line, a withdrawn one only the text line,
 * and bad arguments give exit code 1 with no output.
 */
#include <gtest/gtest.h>

#include "../tool_run.h"

namespace mv::testing {
namespace {

TEST(ToolMessenger, PrintsTheTextAndTheBuffer) {
  ToolResult result = RunTool(
      "messenger --station 'Radyo X' --song 'A_B  C' --address http://radyo.example/ "
      "--frequency 95.6 --area Yerel --city Ankara --hex");
  ASSERT_EQ(result.exitCode, 0);
  // In this raw string each \0 is a backslash and a zero, not a NUL.
  const std::string text =
      R"(\0Music\01\0{0} - {1}\0Radyo X 95.6 (Ankara)\0AB C - radyo.example\0\0WMContentID)";
  std::string hex;
  const char* digits = "0123456789abcdef";
  // The appended NUL is dumped too. Each ASCII character becomes two bytes, low byte first, so "M"
  // gives 4d00.
  for (char c : text + '\0') {
    hex += digits[static_cast<unsigned char>(c) >> 4];
    hex += digits[c & 0xF];
    hex += "00";
  }
  // Zeros fill the dump to 256 bytes, or 128 two-byte units.
  hex.resize(512, '0');
  EXPECT_EQ(result.out, text + "\n" + hex + "\n");
}

TEST(ToolMessenger, WithdrawsWhenNotPublishingOrNotPlaying) {
  const std::string withdrawn = R"(\0Music\00\0{1} - {2} - {0}\0Radyo\0Song\0\0WMContentID)"
                                "\n";
  for (const char* flags : {"--publish 0", "--playing 0"}) {
    ToolResult result =
        RunTool(std::string("messenger --station Radyo --song Song --address '' ") + flags);
    EXPECT_EQ(result.exitCode, 0) << flags;
    EXPECT_EQ(result.out, withdrawn) << flags;
  }
}

TEST(ToolMessenger, UsageErrorsExitOne) {
  for (const char* arguments :
       {"messenger --song S --address A", "messenger --station S --song T --address A --publish 2",
        "messenger --station S --song T --address A extra",
        "messenger --station S --song T --address",
        "messenger --station S --song T --address A --heks"}) {
    ToolResult result = RunTool(arguments);
    EXPECT_EQ(result.exitCode, 1) << arguments;
    EXPECT_EQ(result.out, "") << arguments;
  }
}

}  // namespace
}  // namespace mv::testing
