/*
 * Finds out which display server can be reached before the application object exists, and turns
 * the answer into a Qt platform name. ProbeDisplaySession gathers the facts, ChooseDisplay decides
 * on them, and ChooseQtPlatform maps the decision to a string or nullopt.
 */
#include "window/display_session.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <string>

#include "base/log.h"

namespace mv {
namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

bool XServerAnswers(const std::string& display) {
  if (display.empty()) return false;
  // xcb_connect returns a connection object even on failure, so the error is asked of it and it is
  // disconnected either way.
  xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
  const bool answers = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  return answers;
}

// A socket left by a compositor that ended refuses the connection.
bool WaylandCompositorAnswers(const std::string& display) {
  if (display.empty()) return false;
  const std::string runtime = Environment("XDG_RUNTIME_DIR");
  if (display.front() != '/' && runtime.empty()) return false;
  // An absolute name is used as it is; "wayland-0" with the runtime folder /run/user/1000 becomes
  // /run/user/1000/wayland-0.
  const std::string path = display.front() == '/' ? display : runtime + "/" + display;
  sockaddr_un address{};
  // A path that exactly fills sun_path is refused too: copy() writes no terminator, so the last
  // byte must remain the zero from the initialisation.
  if (path.size() >= sizeof(address.sun_path)) return false;
  address.sun_family = AF_UNIX;
  path.copy(address.sun_path, path.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool answers =
      ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  ::close(fd);
  return answers;
}

}  // namespace

DisplaySession ProbeDisplaySession() {
  DisplaySession session;
  session.chosenPlatform = Environment("QT_QPA_PLATFORM");
  // A platform the user chose is taken without trying either server.
  if (session.chosenPlatform.empty()) {
    session.xReachable = XServerAnswers(Environment("DISPLAY"));
    session.waylandReachable = WaylandCompositorAnswers(Environment("WAYLAND_DISPLAY"));
  }
  return session;
}

std::optional<std::string> ChooseQtPlatform() {
  switch (ChooseDisplay(ProbeDisplaySession())) {
    case DisplayUse::kAsChosen:
      return std::string();
    case DisplayUse::kX11:
      return std::string("xcb");
    case DisplayUse::kWayland:
      LogInfo("window", "no X server: running as a Wayland window");
      return std::string("wayland");
    case DisplayUse::kNone:
      break;
  }
  LogError("window", "no display: neither an X server nor a Wayland compositor answers");
  return std::nullopt;
}

}  // namespace mv
