/*
 * Names the application and wraps event delivery, so that a std::exception from a handler ends in
 * the error display, or silently when none is set.
 */
#include "window/application.h"

#include <exception>

#include "window/message_boxes.h"

namespace mv {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("Melodivanta Player"));
  setApplicationDisplayName(QStringLiteral("Melodivanta Player"));
}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    if (m_messages != nullptr) {
      m_messages->Show(activeWindow(), error.what(), MessageBoxes::Icon::kError);
    }
  }
  // An event whose handler threw counts as handled.
  return true;
}

}  // namespace mv
