#include "window/single_instance.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>

#include "base/log.h"

namespace mv {
namespace {

constexpr std::string_view kTag = "instance";
// Far more than a path needs; a peer that sends more is cut off.
constexpr qint64 kMaxArgument = 64 * 1024;
constexpr int kWaitMs = 2000;

}  // namespace

QString InstanceServerName(const std::string& dataDir) {
  QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::tempPath();
  const QByteArray hash =
      QCryptographicHash::hash(QDir(QString::fromStdString(dataDir)).absolutePath().toUtf8(),
                               QCryptographicHash::Sha256)
          .toHex()
          .left(16);
  return folder + QStringLiteral("/melodivanta-%1-%2").arg(::getuid()).arg(QString::fromLatin1(hash));
}

bool HandToRunningPlayer(const QString& name, const std::string& argument) {
  QLocalSocket socket;
  socket.connectToServer(name);
  if (!socket.waitForConnected(kWaitMs)) return false;
  QString handed = QString::fromStdString(argument);
  // The running player has a working folder of its own.
  if (!handed.isEmpty() && QFileInfo(handed).isFile()) handed = QFileInfo(handed).absoluteFilePath();
  socket.write(handed.toUtf8() + '\n');
  socket.waitForBytesWritten(kWaitMs);
  // A player answers: it reads the argument once its thread is free, also after this process
  // ended, so a busy player never gets a second one beside it.
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(kWaitMs);
  LogInfo(kTag, "handed the start over to the running player");
  return true;
}

InstanceServer::InstanceServer(const QString& name,
                               std::function<void(const std::string&)> received, QObject* parent)
    : QObject(parent), m_received(std::move(received)) {
  m_server.setSocketOptions(QLocalServer::UserAccessOption);
  if (!m_server.listen(name)) {
    // Nobody answered at this name a moment ago, so what is left there is stale.
    QLocalServer::removeServer(name);
    if (!m_server.listen(name)) {
      LogWarning(kTag, "later starts cannot reach this player: " +
                           m_server.errorString().toStdString());
      return;
    }
  }
  LogDebug(kTag, "answering later starts");
  connect(&m_server, &QLocalServer::newConnection, this, [this] { TakeConnection(); });
}

void InstanceServer::TakeConnection() {
  while (QLocalSocket* socket = m_server.nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kMaxArgument) socket->abort();
        return;
      }
      const std::string argument = QString::fromUtf8(socket->readLine().chopped(1)).toStdString();
      socket->disconnectFromServer();
      LogInfo(kTag, "a later start handed its start over");
      m_received(argument);
    });
  }
}

}  // namespace mv
