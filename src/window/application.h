#pragma once

#include <QApplication>

namespace mv {

class MessageBoxes;

// The application object. It is also the default error display: an exception that escapes an
// event handler is shown in a message box with its text, and the program goes on.
class Application final : public QApplication {
  Q_OBJECT

 public:
  Application(int& argc, char** argv);

  void SetErrorDisplay(MessageBoxes* messages) { m_messages = messages; }
  bool notify(QObject* receiver, QEvent* event) override;

 private:
  MessageBoxes* m_messages = nullptr;
};

}  // namespace mv
