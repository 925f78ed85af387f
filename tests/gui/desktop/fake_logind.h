#pragma once

#include <poll.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace mv::testing {

// logind's manager as far as inhibiting goes, on the private system bus: each Inhibit hands out
// the write end of a pipe and keeps the read end, which reports a hang-up once every copy of the
// write end is closed (as logind notices a released inhibitor).
class FakeLogind : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

 public:
  enum class Answer { kDescriptor, kAccessDenied, kLater };

  explicit FakeLogind(Answer answer)
      : m_answer(answer),
        m_bus(QDBusConnection::connectToBus(QDBusConnection::SystemBus,
                                            QStringLiteral("fake-logind"))) {
    m_registered = m_bus.registerObject(QStringLiteral("/org/freedesktop/login1"), this,
                                        QDBusConnection::ExportAllSlots) &&
                   m_bus.registerService(QStringLiteral("org.freedesktop.login1"));
  }
  ~FakeLogind() override {
    for (int fd : m_kept) ::close(fd);
    m_bus.unregisterService(QStringLiteral("org.freedesktop.login1"));
    QDBusConnection::disconnectFromBus(m_bus.name());
  }

  bool Registered() const { return m_registered; }
  const std::vector<QStringList>& Calls() const { return m_calls; }
  // Whether the inhibitor of call `n` is still held.
  bool Held(std::size_t n) const {
    pollfd fd{m_kept.at(n), POLLIN, 0};
    return ::poll(&fd, 1, 0) == 0;
  }
  // Answers a call held back by kLater.
  void AnswerNow() {
    m_bus.send(m_later->createReply(QVariant::fromValue(Descriptor())));
    m_later.reset();
  }

 public slots:
  QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why,
                                  const QString& mode) {
    m_calls.push_back({what, who, why, mode});
    if (m_answer == Answer::kAccessDenied) {
      sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Permission denied"));
      return {};
    }
    if (m_answer == Answer::kLater) {
      setDelayedReply(true);
      m_later = message();
      return {};
    }
    return Descriptor();
  }

 private:
  QDBusUnixFileDescriptor Descriptor() {
    int ends[2];
    if (::pipe(ends) != 0) return {};
    m_kept.push_back(ends[0]);
    QDBusUnixFileDescriptor handed(ends[1]);  // a copy of its own
    ::close(ends[1]);
    return handed;
  }

  Answer m_answer;
  QDBusConnection m_bus;
  bool m_registered = false;
  std::vector<QStringList> m_calls;
  std::vector<int> m_kept;
  std::optional<QDBusMessage> m_later;
};

}  // namespace mv::testing
