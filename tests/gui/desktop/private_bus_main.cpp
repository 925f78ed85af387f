// The media interface tests talk to a session bus of their own: the program runs itself again
// under dbus-run-session, which ends that bus when the tests end.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "window/application.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  bool listing = false;
  for (int i = 1; i < argc; ++i) {
    listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
  }
  if (!listing && std::getenv("MV_PRIVATE_BUS") == nullptr) {
    setenv("MV_PRIVATE_BUS", "1", 1);
    std::vector<char*> command{const_cast<char*>("dbus-run-session"), const_cast<char*>("--")};
    command.insert(command.end(), argv, argv + argc);
    command.push_back(nullptr);
    execvp(command[0], command.data());
    return 127;
  }
  ::testing::InitGoogleTest(&argc, argv);
  mv::Application app(argc, argv);
  return RUN_ALL_TESTS();
}
