#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QObject>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "integrations/song_notifier.h"

namespace mv {

// A picture a notification carries: `width` × `height` pixels, 8-bit red, green, blue and alpha
// each, row by row.
struct NotificationImage {
  int width = 0;
  int height = 0;
  QByteArray rgba;
};

// Song changes as desktop notifications through org.freedesktop.Notifications on the session
// bus. Each replaces the one before (its replaces_id), so a long evening leaves one bubble.
// The calls are asynchronous: a slow or missing service never holds the window. One call is
// under way at a time; a song told meanwhile waits for its answer (only the newest waits), so
// that it knows the id to replace. Lives on the window's thread.
class DbusSongNotifier final : public QObject, public SongNotifier {
  Q_OBJECT

 public:
  explicit DbusSongNotifier(QDBusConnection bus = QDBusConnection::sessionBus(),
                            QObject* parent = nullptr);

  void SongChanged(const std::string& station, const std::string& title) override;
  // The program's icon on every notification, beside the icon name the desktop entry installs:
  // a program that is not installed is recognised too.
  void SetIcon(NotificationImage icon) { m_icon = std::move(icon); }
  // Where the notification's picture comes from when one is sent: a PNG file of the station's
  // logo, shown instead of the program's icon; empty for that icon.
  void SetImageSource(std::function<std::string()> imageFile) {
    m_imageFile = std::move(imageFile);
  }

  // The id the service gave the last notification; 0 before the first answer.
  quint32 LastId() const { return m_lastId; }

 signals:
  // The service answered a notification (with an id or an error).
  void Answered();

 private:
  void Send(const std::string& station, const std::string& title);

  QDBusConnection m_bus;
  bool m_calling = false;
  std::optional<std::pair<std::string, std::string>> m_waiting;
  quint32 m_lastId = 0;
  bool m_warned = false;
  NotificationImage m_icon;
  std::function<std::string()> m_imageFile;
};

}  // namespace mv
