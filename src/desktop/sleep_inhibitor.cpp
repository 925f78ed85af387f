/*
 * Keeps at most one inhibition and brings it in line with the last wish. Hold and Release only set
 * m_wanted and call Settle, which lets go of what is held or starts a round of asking: AskLogind
 * first, AskScreenSaver when that fails. m_asking allows one call at a time. A wish that changes
 * meanwhile is carried out when the answer's handler clears the flag and settles again.
 */
#include "desktop/sleep_inhibitor.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QString>

#include "base/log.h"

namespace mv {
namespace {

constexpr char kTag[] = "sleep";
constexpr char kWho[] = "Melodivanta Player";
constexpr char kWhy[] = "Radyo çalıyor";

}  // namespace

SleepInhibitor::SleepInhibitor(QDBusConnection system, QDBusConnection session, QObject* parent)
    : QObject(parent), m_system(std::move(system)), m_session(std::move(session)) {}

SleepInhibitor::~SleepInhibitor() {
  m_wanted = false;
  // Not Settle, which would return without letting go while an answer is awaited.
  Let();
}

void SleepInhibitor::Hold() {
  m_wanted = true;
  Settle();
}

void SleepInhibitor::Release() {
  m_wanted = false;
  Settle();
}

// Brings what is held in line with what is wanted, unless an answer is awaited: its arrival
// settles again.
void SleepInhibitor::Settle() {
  if (m_asking) return;
  if (!m_wanted) {
    // Harmless when nothing is held, so repeated Release calls need no check.
    Let();
  } else if (m_holder == Holder::kNone) {
    AskLogind();
  }
}

void SleepInhibitor::Let() {
  if (m_holder == Holder::kScreenSaver && m_session.isConnected()) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.ScreenSaver"),
        QStringLiteral("/org/freedesktop/ScreenSaver"),
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("UnInhibit"));
    call << m_cookie;
    // NoBlock sends the message without waiting for a reply, so the destructor cannot hang on the
    // bus either.
    m_session.call(call, QDBus::NoBlock);
  }
  // Closing the last copy of logind's descriptor ends its inhibition.
  m_descriptor = QDBusUnixFileDescriptor();
  m_holder = Holder::kNone;
}

void SleepInhibitor::AskLogind() {
  if (!m_system.isConnected()) {
    AskScreenSaver();
    return;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
      QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
  call << QStringLiteral("sleep:idle") << QString::fromUtf8(kWho) << QString::fromUtf8(kWhy)
       << QStringLiteral("block");
  m_asking = true;
  auto* watcher = new QDBusPendingCallWatcher(m_system.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    QDBusPendingReply<QDBusUnixFileDescriptor> reply = *w;
    w->deleteLater();
    m_asking = false;
    // A reply without an error may still carry no usable descriptor, which counts as a refusal.
    if (reply.isError() || !reply.value().isValid()) {
      LogDebug(kTag, "logind does not inhibit sleep: " + reply.error().message().toStdString());
      // After a Release during the call the desktop is not asked at all; Settle below then finds
      // nothing to hold.
      if (m_wanted) {
        AskScreenSaver();
        return;
      }
    } else {
      // Stored even when no longer wanted: Settle below then closes it through Let.
      m_descriptor = reply.value();
      m_holder = Holder::kLogind;
      LogDebug(kTag, "logind holds sleep off");
    }
    Settle();
    emit Answered();
  });
}

void SleepInhibitor::AskScreenSaver() {
  if (!m_session.isConnected()) {
    // m_warned is shared with the refusal below, so one warning covers both cases for the object's
    // life.
    if (!m_warned) {
      LogWarning(kTag, "no bus answers: the machine may sleep while a station plays");
      m_warned = true;
    }
    emit Answered();
    return;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
      QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("Inhibit"));
  call << QString::fromUtf8(kWho) << QString::fromUtf8(kWhy);
  m_asking = true;
  auto* watcher = new QDBusPendingCallWatcher(m_session.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    QDBusPendingReply<quint32> reply = *w;
    w->deleteLater();
    m_asking = false;
    if (reply.isError()) {
      // Logged once: every station would repeat it. The next Hold asks both again.
      if (!m_warned) {
        LogWarning(kTag, "neither logind nor the desktop keeps the machine awake: " +
                             reply.error().message().toStdString());
        m_warned = true;
      }
      // No Settle here: with m_wanted still true and nothing held it would ask logind again at
      // once, and steady refusals would go round without end.
      emit Answered();
      return;
    }
    m_cookie = reply.value();
    m_holder = Holder::kScreenSaver;
    LogDebug(kTag, "the desktop holds sleep off");
    Settle();
    emit Answered();
  });
}

}  // namespace mv
