// The GUI tests need the application object before any window exists.

#include <gtest/gtest.h>

#include <cstdlib>

#include "window/application.h"

int main(int argc, char** argv) {
  // Listing the tests at build time happens without the test environment.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
#ifdef MV_SCALE_FACTOR
  // The same tests on a screen of twice the density.
  setenv("QT_SCALE_FACTOR", MV_SCALE_FACTOR, 1);
#endif
  ::testing::InitGoogleTest(&argc, argv);
  mv::Application app(argc, argv);
  return RUN_ALL_TESTS();
}
