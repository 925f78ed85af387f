#include "desktop/song_notifier.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "base/log.h"

namespace mv {
namespace {

constexpr char kService[] = "org.freedesktop.Notifications";
constexpr char kPath[] = "/org/freedesktop/Notifications";
constexpr char kInterface[] = "org.freedesktop.Notifications";
// How long the bubble stays: the server's own choice.
constexpr int kServerTimeout = -1;

}  // namespace

DbusSongNotifier::DbusSongNotifier(QDBusConnection bus, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)) {}

void DbusSongNotifier::SongChanged(const std::string& station, const std::string& title) {
  if (!m_bus.isConnected()) {
    return;
  }
  if (m_calling) {
    m_waiting.emplace(station, title);
    return;
  }
  Send(station, title);
}

void DbusSongNotifier::Send(const std::string& station, const std::string& title) {
  m_calling = true;
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, "Notify");
  // The body may be read as markup by the server: a title is shown as the station sent it,
  // never as markup of its own.
  QVariantMap hints{
      {QStringLiteral("category"), QStringLiteral("x-melodivanta.song")},
      {QStringLiteral("desktop-entry"), QStringLiteral("example.melodivanta.Player")}};
  // The station's logo, where it has one, in place of the program's icon (a server takes
  // image-data before image-path, so only one of them goes).
  if (const std::string logo = m_imageFile ? m_imageFile() : std::string(); !logo.empty()) {
    hints.insert(QStringLiteral("image-path"), QString::fromStdString(logo));
  } else if (!m_icon.rgba.isEmpty()) {
    // The desktop notifications' image-data: (iiibiiay) width, height, row stride,
    // alpha, bits per sample, channels, pixels.
    QDBusArgument image;
    image.beginStructure();
    image << m_icon.width << m_icon.height << m_icon.width * 4 << true << 8 << 4 << m_icon.rgba;
    image.endStructure();
    hints.insert(QStringLiteral("image-data"), QVariant::fromValue(image));
  }
  call << QStringLiteral("Melodivanta") << m_lastId << QStringLiteral("melodivanta")
       << QString::fromStdString(station) << QString::fromStdString(title).toHtmlEscaped()
       << QStringList{} << hints << kServerTimeout;
  auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    QDBusPendingReply<quint32> reply = *w;
    if (reply.isError()) {
      // Logged once: without a notification service every song would repeat it.
      if (!m_warned) {
        LogWarning("notify",
                   "the desktop notification failed: " + reply.error().message().toStdString());
        m_warned = true;
      }
    } else {
      m_lastId = reply.value();
    }
    w->deleteLater();
    m_calling = false;
    emit Answered();
    if (m_waiting) {
      const auto next = std::move(*m_waiting);
      m_waiting.reset();
      Send(next.first, next.second);
    }
  });
}

}  // namespace mv
