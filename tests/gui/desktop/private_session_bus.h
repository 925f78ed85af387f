#pragma once

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace mv::testing {

// Whether the test program was asked only for its list of tests (which needs no bus).
inline bool ListingTests(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--gtest_list_tests") == 0) return true;
  }
  return false;
}

// Runs the test program again under dbus-run-session, which gives it a session bus of its own
// and ends that bus when the tests end; returns only when it already runs so (or only lists
// its tests), else with the status of a failed exec.
inline int RunUnderPrivateSessionBus(int argc, char** argv) {
  if (ListingTests(argc, argv) || std::getenv("MV_PRIVATE_BUS") != nullptr) return 0;
  setenv("MV_PRIVATE_BUS", "1", 1);
  std::vector<char*> command{const_cast<char*>("dbus-run-session"), const_cast<char*>("--")};
  command.insert(command.end(), argv, argv + argc);
  command.push_back(nullptr);
  execvp(command[0], command.data());
  return 127;
}

}  // namespace mv::testing
