#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <functional>
#include <string>

namespace mv {

// One player per data folder. A later start hands its first argument to the running player
// over a local socket that only this user can reach, and ends before it opens any sound.
//
// The name of the socket for a data folder: in $XDG_RUNTIME_DIR when set, else in the temporary
// folder, with the user's number and the folder's hash.
QString InstanceServerName(const std::string& dataDir);

// Hands `argument` (a playlist file is made absolute first) to the player answering at `name`;
// false when none listens there.
bool HandToRunningPlayer(const QString& name, const std::string& argument);

// Answers later starts at `name` while it lives; each handed argument reaches `received` on the
// thread that made it. A socket left by a player that ended without removing it is replaced.
class InstanceServer final : public QObject {
  Q_OBJECT

 public:
  InstanceServer(const QString& name, std::function<void(const std::string&)> received,
                 QObject* parent = nullptr);

 private:
  void TakeConnection();

  QLocalServer m_server;
  std::function<void(const std::string&)> m_received;
};

}  // namespace mv
