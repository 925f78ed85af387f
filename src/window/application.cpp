#include "window/application.h"

#include <exception>

#include "window/message_boxes.h"

namespace mv {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  // No display name: Qt would append it to every window title, and the taskbar shows the
  // player's title ("Station-Song") as it is.
  setApplicationName(QStringLiteral("Melodivanta Player"));
}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    if (m_messages != nullptr) {
      m_messages->Show(activeWindow(), error.what(), MessageBoxes::Icon::kError);
    }
  }
  return true;
}

}  // namespace mv
