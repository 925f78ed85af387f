#pragma once

#include <QApplication>
#include <string>

#include "desktop/song_notifier.h"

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

// The program's icon as the song notifications carry it.
NotificationImage ProgramNotificationIcon();

// Qt's own dialogs and buttons (file dialogs, message box buttons) speak the language of `code`
// ("tr": Qt's qtbase_tr translation), or Qt's English for an empty code or "en". A translation
// Qt does not have here leaves them English, with one log line.
void UseQtTranslation(const std::string& code);

}  // namespace mv
