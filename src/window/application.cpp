#include "window/application.h"

#include <QImage>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>
#include <algorithm>
#include <exception>

#include "base/log.h"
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
  // An event whose handler threw counts as handled.
  return true;
}

NotificationImage ProgramNotificationIcon() {
  const QImage icon =
      QImage(QStringLiteral(":/skin/icon_48.png")).convertToFormat(QImage::Format_RGBA8888);
  if (icon.isNull()) return {};
  QByteArray rgba;
  for (int y = 0; y < icon.height(); ++y) {
    rgba.append(reinterpret_cast<const char*>(icon.constScanLine(y)), icon.width() * 4);
  }
  return {icon.width(), icon.height(), rgba};
}

void UseQtTranslation(const std::string& code) {
  // One translation at a time, owned by the application.
  static QPointer<QTranslator> installed;
  if (installed) {
    QCoreApplication::removeTranslator(installed);
    delete installed;
  }
  if (code.empty() || code == "en") return;
  // The code comes from a language file: a language code ("tr", "pt_BR"), never a path.
  const bool plain = code.size() <= 8 && std::all_of(code.begin(), code.end(), [](char c) {
                       return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
                     });
  if (!plain) {
    LogWarning("window", "Qt's dialogs stay in English: the language code is not one");
    return;
  }
  auto* translator = new QTranslator(QCoreApplication::instance());
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (!translator->load(QStringLiteral("qtbase_") + QString::fromStdString(code), folder)) {
    LogWarning("window", "Qt's dialogs stay in English: no qtbase_" + code + ".qm in " +
                             folder.toStdString());
    delete translator;
    return;
  }
  QCoreApplication::installTranslator(translator);
  installed = translator;
}

}  // namespace mv
