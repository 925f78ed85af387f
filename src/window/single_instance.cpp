#include "window/single_instance.h"

#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTimer>

#include "app/instance_guard.h"
#include "base/log.h"

namespace mv {
namespace {

constexpr std::string_view kTag = "instance";
// Far more than a path needs; a peer that sends more is cut off.
constexpr qint64 kMaxArgument = 64 * 1024;
constexpr int kWaitMs = 2000;

// A connection to the player at `name`, or null when none answers there as this user.
std::unique_ptr<QLocalSocket> ConnectToPlayer(const QString& name) {
  if (name.isEmpty()) return nullptr;
  auto socket = std::make_unique<QLocalSocket>();
  socket->connectToServer(name);
  if (!socket->waitForConnected(kWaitMs)) return nullptr;
  if (!PeerRunsAs(static_cast<int>(socket->socketDescriptor()), ::getuid())) {
    LogWarning(kTag, "the socket of the running player is held by another user: not handed over");
    socket->abort();
    return nullptr;
  }
  return socket;
}

void Send(QLocalSocket& socket, const std::string& argument) {
  QString handed = QString::fromStdString(argument);
  // The running player has a working folder of its own.
  if (!handed.isEmpty() && QFileInfo(handed).isFile()) handed = QFileInfo(handed).absoluteFilePath();
  socket.write(handed.toUtf8() + '\n');
  socket.waitForBytesWritten(kWaitMs);
  // A player answers: it reads the argument once its thread is free, also after this process
  // ended, so a busy player never gets a second one beside it.
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(kWaitMs);
  LogInfo(kTag, "handed the start over to the running player");
}

// What the log may say of an argument: the name of a playlist file, never an address.
std::string ArgumentForLog(const std::string& argument) {
  QFileInfo file(QString::fromStdString(argument));
  return file.isFile() ? file.fileName().toStdString() : std::string("no playlist");
}

// The name of the socket for a data folder; empty when this user has no private folder for it.
QString InstanceServerName(const std::string& dataDir) {
  std::optional<std::string> folder =
      PrivateSocketFolder(qEnvironmentVariable("XDG_RUNTIME_DIR").toStdString(),
                          QDir::tempPath().toStdString(), ::getuid());
  return folder ? QString::fromStdString(InstanceSocketPath(*folder, dataDir)) : QString();
}

}  // namespace

InstanceServer::InstanceServer(const QString& name, QObject* parent) : QObject(parent) {
  if (name.isEmpty()) return;
  m_server.setSocketOptions(QLocalServer::UserAccessOption);
  if (!m_server.listen(name)) {
    // Under the start lock, and nobody answered at this name: what is left there is stale.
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

void InstanceServer::SetReceiver(std::function<void(const std::string&)> received) {
  m_received = std::move(received);
  QTimer::singleShot(0, this, [this] {
    for (const std::string& argument : std::exchange(m_waiting, {})) m_received(argument);
  });
}

void InstanceServer::Hand(const std::string& argument) {
  LogInfo(kTag, "a later start handed its start over: " + ArgumentForLog(argument));
  if (m_received && m_waiting.empty()) {
    m_received(argument);
  } else {
    m_waiting.push_back(argument);
  }
}

void InstanceServer::TakeConnection() {
  while (QLocalSocket* socket = m_server.nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!PeerRunsAs(static_cast<int>(socket->socketDescriptor()), ::getuid())) {
      LogWarning(kTag, "a start of another user was refused");
      socket->abort();
      continue;
    }
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kMaxArgument) socket->abort();
        return;
      }
      const std::string argument = QString::fromUtf8(socket->readLine().chopped(1)).toStdString();
      socket->disconnectFromServer();
      Hand(argument);
    });
  }
}

std::unique_ptr<InstanceServer> ServeOrHandOver(const ProgramPaths& paths,
                                                const std::string& argument) {
  const QString name = InstanceServerName(paths.dataDir);
  std::unique_ptr<QLocalSocket> running;
  {
    StartLock lock(paths.StartLockFile());
    running = ConnectToPlayer(name);
    // The first start listens before the lock goes, so every later one finds it.
    if (!running) return std::make_unique<InstanceServer>(name);
  }
  Send(*running, argument);
  return nullptr;
}

}  // namespace mv
