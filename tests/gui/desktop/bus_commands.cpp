/*
 * Queries the player's D-Bus service from outside with command-line programs, while the service
 * itself runs in this process. The calling thread therefore has to keep handling events as it
 * waits, which ServeUntil() does for the other two functions.
 */
#include "bus_commands.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include "desktop/mpris_service.h"

namespace mv::testing {

// A blocking wait would hang: the program waits for an answer that this thread's event loop has to
// give. After ten seconds the output so far is returned.
QString RunWhileServing(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  ServeUntil([&] { return process.state() == QProcess::NotRunning; }, std::chrono::seconds(10));
  return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

QString PlayerProperty(const QString& interface, const QString& name) {
  QString answer =
      RunWhileServing(QStringLiteral("busctl"),
                      {QStringLiteral("--user"), QStringLiteral("--json=short"),
                       QStringLiteral("get-property"), QString::fromLatin1(kMprisServiceName),
                       QString::fromLatin1(kMprisObjectPath), interface, name});
  QJsonValue data = QJsonDocument::fromJson(answer.toUtf8()).object().value("data");
  // Output without "data", such as an error message, is handed back unchanged for the test to
  // show.
  if (data.isUndefined()) {
    return answer;
  }
  // A JSON document needs an array or object at its top, so the value is wrapped: "Playing"
  // becomes ["Playing"].
  return QString::fromUtf8(
      QJsonDocument::fromVariant(QVariantList{data.toVariant()}).toJson(QJsonDocument::Compact));
}

bool ServeUntil(const std::function<bool()>& done, std::chrono::milliseconds atMost) {
  QElapsedTimer timer;
  timer.start();
  // The condition is tested before the time, so success in the last round still counts.
  while (!done()) {
    if (timer.elapsed() > atMost.count()) {
      return false;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // A short sleep keeps the loop from taking a whole processor core.
    QThread::msleep(2);
  }
  return true;
}

}  // namespace mv::testing
