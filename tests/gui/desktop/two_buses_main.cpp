// The sleep inhibitor's tests talk to a session bus and a "system" bus of their own: the
// program runs itself again under dbus-run-session, which ends the session bus with the tests,
// and starts a second bus daemon for DBUS_SYSTEM_BUS_ADDRESS, stopped by its process id.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#ifdef QT_WIDGETS_LIB
#include "window/application.h"
#endif
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "private_session_bus.h"

namespace {

// A bus daemon with the session bus's open rules, standing in for the system bus. Its address,
// or empty when it did not start.
std::string StartSystemBus(pid_t& pid) {
  int out[2];
  if (::pipe(out) != 0) return {};
  pid = ::fork();
  if (pid == 0) {
    // A test that dies must not leave the daemon running.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    ::close(out[0]);
    ::dup2(out[1], 3);
    if (out[1] != 3) ::close(out[1]);
    ::execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile",
             "--address=unix:tmpdir=/tmp", "--print-address=3", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  std::string address;
  char c = 0;
  while (pid > 0 && ::read(out[0], &c, 1) == 1 && c != '\n') address += c;
  ::close(out[0]);
  return address;
}

}  // namespace

int main(int argc, char** argv) {
  if (const int failed = mv::testing::RunUnderPrivateSessionBus(argc, argv)) return failed;
  pid_t systemBus = -1;
  if (!mv::testing::ListingTests(argc, argv)) {
    const std::string address = StartSystemBus(systemBus);
    if (address.empty()) {
      std::fprintf(stderr, "the private system bus did not start\n");
      if (systemBus > 0) ::kill(systemBus, SIGTERM);
      return 1;
    }
    setenv("DBUS_SYSTEM_BUS_ADDRESS", address.c_str(), 1);
  }
  ::testing::InitGoogleTest(&argc, argv);
#ifdef QT_WIDGETS_LIB
  // Tests of the window: the real application on the offscreen platform.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  mv::Application app(argc, argv);
#else
  QCoreApplication app(argc, argv);
#endif
  const int status = RUN_ALL_TESTS();
  if (systemBus > 0) {
    ::kill(systemBus, SIGTERM);
    ::waitpid(systemBus, nullptr, 0);
  }
  return status;
}
