// The spectrum tests that need a real X server: a window covered by another one is something
// only the X server knows. They run on an Xvfb of their own, started here and stopped by its PID.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "window/application.h"

namespace {

// Xvfb on a free display number, which it writes once it accepts connections; 0 when there is
// no Xvfb on this machine.
pid_t StartXvfb(std::string& display) {
  int announced[2];
  if (::pipe(announced) != 0) return 0;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(announced[0]);
    const std::string fd = std::to_string(announced[1]);
    ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
             "1280x1024x24", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(announced[1]);
  char number[16] = {};
  const ssize_t got = pid > 0 ? ::read(announced[0], number, sizeof number - 1) : -1;
  ::close(announced[0]);
  if (got <= 0) {
    if (pid > 0) ::waitpid(pid, nullptr, 0);
    return 0;
  }
  display = ":" + std::string(number, static_cast<std::size_t>(got - 1));
  return pid;
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  std::string display;
  const pid_t xvfb = StartXvfb(display);
  if (xvfb == 0) {
    std::fprintf(stderr, "no Xvfb: the tests on a real X server are skipped\n");
    ::setenv("MV_NO_X_SERVER", "1", 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  } else {
    ::setenv("DISPLAY", display.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  }
  int result = 0;
  {
    mv::Application app(argc, argv);
    result = RUN_ALL_TESTS();
  }
  if (xvfb != 0) {
    ::kill(xvfb, SIGTERM);
    ::waitpid(xvfb, nullptr, 0);
  }
  return result;
}
