// The GUI tests need the application object before any window exists.

#include <gtest/gtest.h>

#include <cstdlib>

#include "window/application.h"

int main(int argc, char** argv) {
  // Listing the tests at build time happens without the test environment.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  mv::Application app(argc, argv);
  return RUN_ALL_TESTS();
}
