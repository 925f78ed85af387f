#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/program_paths.h"

namespace mv {

// One player per data folder. A later start hands its first argument to the running player
// over a local socket in a folder only this user can enter (app/instance_guard.h), to a peer
// that runs as this user, and ends before it opens any sound.

// Answers later starts at `name` while it lives. Each handed argument reaches the receiver on
// the thread that made the server; those that came before there was one wait for it.
class InstanceServer final : public QObject {
  Q_OBJECT

 public:
  explicit InstanceServer(const QString& name, QObject* parent = nullptr);

  // The arguments handed before reach it from the event loop, in their order.
  void SetReceiver(std::function<void(const std::string&)> received);

 private:
  void TakeConnection();
  void Hand(const std::string& argument);

  QLocalServer m_server;
  std::function<void(const std::string&)> m_received;
  std::vector<std::string> m_waiting;
};

// One start on the data folder of `paths`, serialised with every other start on it by the data
// folder's start lock: the argument goes to the player already running there (null: this start
// ends; a playlist file is handed as an absolute path), or this process becomes that player and
// answers later starts from now on.
std::unique_ptr<InstanceServer> ServeOrHandOver(const ProgramPaths& paths,
                                                const std::string& argument);

}  // namespace mv
