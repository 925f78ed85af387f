/*
 * Checks that an exception thrown by a call running on the thread that serves the bridge surfaces
 * on that thread, while the worker waiting in Call is released and gets true.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "playback/window_bridge.h"

namespace mv {
namespace {

TEST(WindowBridge, ACallThatFailsOnTheWindowsThreadReleasesItsCaller) {
  WindowBridge bridge(nullptr, nullptr);
  Opening opening = bridge.Begin();
  bool result = true;
  std::thread worker([&] { result = bridge.Call(opening, [] { throw std::runtime_error("x"); }); });
  bool thrown = false;
  while (!thrown) {
    try {
      bridge.WaitAndRunPending(std::chrono::milliseconds(10));
    } catch (const std::runtime_error&) {
      thrown = true;
    }
  }
  worker.join();
  EXPECT_TRUE(result);
}

}  // namespace
}  // namespace mv
