#pragma once

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>

namespace mv {

// Keeps the machine awake while a station is heard. Hold asks logind on the system bus
// (org.freedesktop.login1.Manager.Inhibit "sleep:idle", block) and keeps the descriptor it
// answers with; Release closes it, which ends the inhibition. Where logind does not answer or
// refuses, the desktop's org.freedesktop.ScreenSaver.Inhibit on the session bus is asked
// instead and UnInhibit ends it. With neither, nothing is held and one line is logged.
// The calls are asynchronous: the window never waits for a bus. Hold and Release may come in
// any order and number; what counts is the last, also when it comes before an answer. Lives on
// the window's thread.
class SleepInhibitor final : public QObject {
  Q_OBJECT

 public:
  enum class Holder { kNone, kLogind, kScreenSaver };

  explicit SleepInhibitor(QDBusConnection system = QDBusConnection::systemBus(),
                          QDBusConnection session = QDBusConnection::sessionBus(),
                          QObject* parent = nullptr);
  ~SleepInhibitor() override;

  void Hold();
  void Release();

  // What holds the inhibition now (kNone while asking).
  Holder Holding() const { return m_holder; }

 signals:
  // An answer came: Holding() may have changed.
  void Answered();

 private:
  void AskLogind();
  void AskScreenSaver();
  void Settle();
  void Let();

  QDBusConnection m_system;
  QDBusConnection m_session;
  bool m_wanted = false;
  bool m_asking = false;
  Holder m_holder = Holder::kNone;
  QDBusUnixFileDescriptor m_descriptor;
  quint32 m_cookie = 0;
  bool m_warned = false;
};

}  // namespace mv
