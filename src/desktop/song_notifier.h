#pragma once

#include <QDBusConnection>
#include <QObject>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "integrations/song_notifier.h"

namespace mv {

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
  // Where the notification's picture comes from when one is sent: a PNG file of the station's
  // logo, or empty for the program's icon.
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
  std::function<std::string()> m_imageFile;
};

}  // namespace mv
