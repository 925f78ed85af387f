/*
 * Publishes the player on the session bus through two adaptors, one for the application and one
 * for playback. Bus calls go through the adaptors to the MprisPlayer, and the state comes back
 * through Refresh, which compares it with m_shown and signals the differences. m_shown is shared:
 * the adaptors answer property reads from it and decide from it whether a command applies. The
 * player's change listener is set only once both the object path and a service name are held.
 */
#include "desktop/mpris_service.h"

#include <unistd.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace mv {

namespace {

constexpr char kPlayerInterface[] = "org.mpris.MediaPlayer2.Player";
QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

MprisService::MprisService(MprisPlayer& player, QObject* parent)
    : QObject(parent), m_player(player) {
  // This first reading is the baseline, so the first Refresh signals only what has changed since
  // construction.
  m_shown = m_player.PlayerState();
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    return;
  }
  // The adaptors are children of this object, which deletes them. registerObject exports an
  // object's adaptors by default, so they exist before the path appears on the bus.
  new MprisRootAdaptor(this);
  new MprisPlayerAdaptor(this);
  if (!bus.registerObject(kMprisObjectPath, this)) {
    return;
  }
  // A second running player takes a name of its own, as the media interface allows.
  m_serviceName = QString::fromLatin1(kMprisServiceName);
  if (!bus.registerService(m_serviceName)) {
    // With process id 4321 the name ends in ".melodivanta.instance4321". m_serviceName keeps
    // whichever name was won, for the destructor to release.
    m_serviceName += QStringLiteral(".instance%1").arg(::getpid());
    if (!bus.registerService(m_serviceName)) {
      // The destructor skips its cleanup while m_registered is false, so the path is withdrawn
      // here.
      bus.unregisterObject(kMprisObjectPath);
      return;
    }
  }
  m_registered = true;
  m_player.SetChangeListener([this] { Refresh(); });
}

MprisService::~MprisService() {
  if (!m_registered) {
    return;
  }
  // The listener captures this object, so it is cleared before the object goes away.
  m_player.SetChangeListener({});
  QDBusConnection bus = QDBusConnection::sessionBus();
  bus.unregisterService(m_serviceName);
  bus.unregisterObject(kMprisObjectPath);
}

// Builds the map from m_shown without reading the player, so callers refresh first. Title and
// address are always present, even when empty; artist, album and cover are left out when empty.
QVariantMap MprisService::Metadata() {
  QVariantMap metadata;
  // The track id must travel as a D-Bus object path, not as a string, hence the wrapped type. The
  // artist below is likewise a list, even for one name.
  metadata.insert(QStringLiteral("mpris:trackid"),
                  QVariant::fromValue(QDBusObjectPath(Text(m_trackIds.Id(m_shown)))));
  metadata.insert(QStringLiteral("xesam:title"), Text(m_shown.title));
  if (!m_shown.artist.empty()) {
    metadata.insert(QStringLiteral("xesam:artist"), QStringList{Text(m_shown.artist)});
  }
  if (!m_shown.album.empty()) metadata.insert(QStringLiteral("xesam:album"), Text(m_shown.album));
  metadata.insert(QStringLiteral("xesam:url"), Text(m_shown.url));
  if (!m_shown.artUrl.empty()) {
    metadata.insert(QStringLiteral("mpris:artUrl"), Text(m_shown.artUrl));
  }
  return metadata;
}

void MprisService::Refresh() {
  MprisState now = m_player.PlayerState();
  std::vector<std::string> changed = ChangedPlayerProperties(m_shown, now);
  // Stored before the properties are filled in, because Metadata() reads m_shown and would
  // otherwise describe the previous track.
  m_shown = now;
  if (!m_registered) {
    return;
  }
  if (changed.empty()) {
    return;
  }
  QVariantMap properties;
  for (const std::string& name : changed) {
    if (name == "PlaybackStatus") {
      properties.insert(Text(name), QString::fromLatin1(PlaybackStatusName(now.status)));
    } else if (name == "CanPause") {
      properties.insert(Text(name), now.canPause);
    } else if (name == "CanGoPrevious") {
      properties.insert(Text(name), now.canGoPrevious);
    } else if (name == "CanGoNext") {
      properties.insert(Text(name), now.canGoNext);
    } else if (name == "Metadata") {
      properties.insert(Text(name), Metadata());
    } else {
      // Every name not matched above is sent with the volume, so a further property reported by
      // ChangedPlayerProperties needs its own branch.
      properties.insert(Text(name), now.volume);
    }
  }
  // Qt's adaptors do not send PropertiesChanged by themselves, so the signal is built by hand:
  // interface name, changed values, then an empty list of invalidated properties.
  QDBusMessage signal = QDBusMessage::createSignal(
      kMprisObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
      QStringLiteral("PropertiesChanged"));
  signal << QString::fromLatin1(kPlayerInterface) << properties << QStringList();
  QDBusConnection::sessionBus().send(signal);
}

MprisRootAdaptor::MprisRootAdaptor(MprisService* service)
    : QDBusAbstractAdaptor(service), m_service(service) {}

QString MprisRootAdaptor::Identity() const {
  return QStringLiteral("Melodivanta Player");
}

QString MprisRootAdaptor::DesktopEntry() const {
  return QStringLiteral("example.melodivanta.Player");
}

QStringList MprisRootAdaptor::SupportedUriSchemes() const {
  return {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("rtmp"),
          QStringLiteral("mms"), QStringLiteral("mmsh")};
}

QStringList MprisRootAdaptor::SupportedMimeTypes() const {
  return {QStringLiteral("audio/mpeg"),      QStringLiteral("audio/aac"),
          QStringLiteral("audio/ogg"),       QStringLiteral("audio/x-scpls"),
          QStringLiteral("audio/x-mpegurl"), QStringLiteral("audio/mpegurl"),
          QStringLiteral("video/x-ms-asf"),  QStringLiteral("audio/x-ms-asx")};
}

void MprisRootAdaptor::Raise() {
  m_service->Player().RaisePlayer();
}

void MprisRootAdaptor::Quit() {
  m_service->Player().QuitPlayer();
}

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService* service)
    : QDBusAbstractAdaptor(service), m_service(service) {}

// Like the other readers below, this refreshes before answering, so a read may itself send a
// change signal if the player has moved on.
QString MprisPlayerAdaptor::PlaybackStatus() const {
  m_service->Refresh();
  return QString::fromLatin1(PlaybackStatusName(m_service->Shown().status));
}

bool MprisPlayerAdaptor::CanPause() const {
  m_service->Refresh();
  return m_service->Shown().canPause;
}

bool MprisPlayerAdaptor::CanGoNext() const {
  m_service->Refresh();
  return m_service->Shown().canGoNext;
}

bool MprisPlayerAdaptor::CanGoPrevious() const {
  m_service->Refresh();
  return m_service->Shown().canGoPrevious;
}

QVariantMap MprisPlayerAdaptor::Metadata() const {
  m_service->Refresh();
  return m_service->Metadata();
}

double MprisPlayerAdaptor::Volume() const {
  m_service->Refresh();
  return m_service->Shown().volume;
}

// The value from the bus is clamped before it reaches the player; the refresh then signals the
// volume the player reports.
void MprisPlayerAdaptor::SetVolume(double volume) {
  m_service->Player().SetPlayerVolume(ClampVolume(volume));
  m_service->Refresh();
}

// Does not restart a station that is already playing. Like Pause, Next and Previous, it decides
// from the state last shown and refreshes afterwards.
void MprisPlayerAdaptor::Play() {
  if (m_service->Shown().status != MprisStatus::kPlaying) {
    m_service->Player().PlayCurrent();
  }
  m_service->Refresh();
}

void MprisPlayerAdaptor::Pause() {
  if (m_service->Shown().canPause) {
    m_service->Player().PausePlayback();
  }
  m_service->Refresh();
}

void MprisPlayerAdaptor::PlayPause() {
  // Paused and stopped both lead to Play; only a playing stream gets as far as the choice between
  // pausing and stopping.
  const MprisState& shown = m_service->Shown();
  if (shown.status != MprisStatus::kPlaying) {
    Play();
  } else if (shown.canPause) {
    Pause();
  } else {
    // A stream that cannot pause (HLS, RTMP) stops instead.
    Stop();
  }
}

void MprisPlayerAdaptor::Stop() {
  m_service->Player().StopPlayback();
  m_service->Refresh();
}

void MprisPlayerAdaptor::Next() {
  // Where there is no next station, the call does nothing, as the interface asks.
  if (m_service->Shown().canGoNext) m_service->Player().StepStation(StationStep::kNext);
  m_service->Refresh();
}

void MprisPlayerAdaptor::Previous() {
  if (m_service->Shown().canGoPrevious) m_service->Player().StepStation(StationStep::kPrevious);
  m_service->Refresh();
}

void MprisPlayerAdaptor::OpenUri(const QString& uri) {
  m_service->Player().OpenAddress(uri.toStdString());
  m_service->Refresh();
}

}  // namespace mv
