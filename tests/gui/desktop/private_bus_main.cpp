// The media interface tests talk to a session bus of their own: the program runs itself again
// under dbus-run-session, which ends that bus when the tests end.

#include <gtest/gtest.h>

#include <cstdlib>

#include "private_session_bus.h"
#include "window/application.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (const int failed = mv::testing::RunUnderPrivateSessionBus(argc, argv)) return failed;
  ::testing::InitGoogleTest(&argc, argv);
  mv::Application app(argc, argv);
  return RUN_ALL_TESTS();
}
