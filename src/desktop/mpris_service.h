#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include "integrations/mpris_player.h"

namespace mv {

inline constexpr char kMprisServiceName[] = "org.mpris.MediaPlayer2.melodivanta";
inline constexpr char kMprisObjectPath[] = "/org/mpris/MediaPlayer2";

// The player on the session bus as an MPRIS 2 media player, so that desktop media widgets,
// media keys and chat programs see what plays. Without a session bus it does nothing.
class MprisService final : public QObject {
  Q_OBJECT

 public:
  explicit MprisService(MprisPlayer& player, QObject* parent = nullptr);
  ~MprisService() override;

  // Whether the player is on the bus.
  bool Registered() const { return m_registered; }

  MprisPlayer& Player() { return m_player; }
  const MprisState& Shown() const { return m_shown; }
  QVariantMap Metadata();

  // Reads the player's state and signals every property that changed since the last reading.
  // The player tells of every change, so nothing is polled.
  void Refresh();

 private:
  MprisPlayer& m_player;
  MprisState m_shown;
  TrackIds m_trackIds;
  QString m_serviceName;
  bool m_registered = false;
};

// org.mpris.MediaPlayer2
class MprisRootAdaptor final : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
  Q_PROPERTY(bool CanQuit READ CanQuit)
  Q_PROPERTY(bool CanRaise READ CanRaise)
  Q_PROPERTY(bool HasTrackList READ HasTrackList)
  Q_PROPERTY(QString Identity READ Identity)
  Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
  Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
  Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)

 public:
  explicit MprisRootAdaptor(MprisService* service);

  bool CanQuit() const { return true; }
  bool CanRaise() const { return true; }
  bool HasTrackList() const { return false; }
  QString Identity() const;
  QString DesktopEntry() const;
  QStringList SupportedUriSchemes() const;
  QStringList SupportedMimeTypes() const;

 public slots:
  void Raise();
  void Quit();

 private:
  MprisService* m_service;
};

// org.mpris.MediaPlayer2.Player. A radio stream has no position; a live one pauses into its
// time shift. Previous and Next play the neighbours in the station list the window walks.
class MprisPlayerAdaptor final : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
  Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
  Q_PROPERTY(double Rate READ Rate WRITE SetRate)
  Q_PROPERTY(QVariantMap Metadata READ Metadata)
  Q_PROPERTY(double Volume READ Volume WRITE SetVolume)
  Q_PROPERTY(qlonglong Position READ Position)
  Q_PROPERTY(double MinimumRate READ Rate)
  Q_PROPERTY(double MaximumRate READ Rate)
  Q_PROPERTY(bool CanGoNext READ CanGoNext)
  Q_PROPERTY(bool CanGoPrevious READ CanGoPrevious)
  Q_PROPERTY(bool CanPlay READ Yes)
  Q_PROPERTY(bool CanPause READ CanPause)
  Q_PROPERTY(bool CanSeek READ No)
  Q_PROPERTY(bool CanControl READ Yes)

 public:
  explicit MprisPlayerAdaptor(MprisService* service);

  QString PlaybackStatus() const;
  double Rate() const { return 1.0; }
  void SetRate(double) {}
  QVariantMap Metadata() const;
  double Volume() const;
  void SetVolume(double volume);
  qlonglong Position() const { return 0; }
  bool CanPause() const;
  bool CanGoNext() const;
  bool CanGoPrevious() const;
  bool Yes() const { return true; }
  bool No() const { return false; }

 public slots:
  void Play();
  void PlayPause();
  void Pause();
  void Stop();
  void Next();
  void Previous();
  void Seek(qlonglong) {}
  void SetPosition(const QDBusObjectPath&, qlonglong) {}
  void OpenUri(const QString& uri);

 signals:
  void Seeked(qlonglong position);

 private:
  MprisService* m_service;
};

}  // namespace mv
