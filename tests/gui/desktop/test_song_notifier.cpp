#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <chrono>
#include <vector>

#include "bus_commands.h"
#include "desktop/song_notifier.h"

namespace mv::testing {
namespace {

struct Received {
  QString app;
  quint32 replaces = 0;
  QString summary;
  QString body;
  int timeout = 0;
  QString icon;
  QVariantMap hints;
};

// A notification service as a desktop runs it, on a connection of its own so that the calls
// travel through the bus daemon as they do on a desktop.
class FakeNotificationService : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  explicit FakeNotificationService(const QString& connectionName)
      : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName)) {
    m_registered = m_bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                                        QDBusConnection::ExportAllSlots) &&
                   m_bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
  }
  ~FakeNotificationService() override {
    m_bus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    m_bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    QDBusConnection::disconnectFromBus(m_bus.name());
  }

  bool Registered() const { return m_registered; }
  const std::vector<Received>& Calls() const { return m_calls; }

 public slots:
  quint32 Notify(const QString& app, quint32 replaces, const QString& icon, const QString& summary,
                 const QString& body, const QStringList& /*actions*/, const QVariantMap& hints,
                 int timeout) {
    m_calls.push_back({app, replaces, summary, body, timeout, icon, hints});
    // A server keeps the id of a replaced notification and gives a new one otherwise.
    return replaces != 0 ? replaces : m_nextId++;
  }

 private:
  QDBusConnection m_bus;
  bool m_registered = false;
  std::vector<Received> m_calls;
  quint32 m_nextId = 41;
};

TEST(SongNotifier, EachSongReplacesTheNotificationBefore) {
  FakeNotificationService service(QStringLiteral("fake-notifications"));
  ASSERT_TRUE(service.Registered());
  DbusSongNotifier notifier;

  notifier.SongChanged("Radyo Ş", "Sezen Aksu - Gülümse");
  ASSERT_TRUE(ServeUntil([&] { return notifier.LastId() != 0; }, std::chrono::seconds(5)));
  notifier.SongChanged("Radyo Ş", "Tarkan - <b>Şımarık</b> & co");
  ASSERT_TRUE(ServeUntil([&] { return service.Calls().size() == 2; }, std::chrono::seconds(5)));

  const auto& calls = service.Calls();
  EXPECT_EQ(calls[0].app, "Melodivanta");
  EXPECT_EQ(calls[0].replaces, 0U);
  EXPECT_EQ(calls[0].summary, QStringLiteral("Radyo Ş"));
  EXPECT_EQ(calls[0].body, QStringLiteral("Sezen Aksu - Gülümse"));
  EXPECT_EQ(calls[0].timeout, -1);
  EXPECT_EQ(calls[1].replaces, 41U);
  // A title is never markup of its own: the server shows the characters the station sent.
  EXPECT_EQ(calls[1].body, QStringLiteral("Tarkan - &lt;b&gt;Şımarık&lt;/b&gt; &amp; co"));
}

TEST(SongNotifier, SongsToldBeforeTheFirstAnswerStillReplaceIt) {
  FakeNotificationService service(QStringLiteral("fake-notifications"));
  ASSERT_TRUE(service.Registered());
  DbusSongNotifier notifier;
  notifier.SongChanged("Radyo", "Bir");
  notifier.SongChanged("Radyo", "İki");
  notifier.SongChanged("Radyo", "Üç");
  ASSERT_TRUE(ServeUntil([&] { return service.Calls().size() == 2; }, std::chrono::seconds(5)));
  ServeUntil([] { return false; }, std::chrono::milliseconds(200));
  // The song in between was never seen: only the newest waited.
  ASSERT_EQ(service.Calls().size(), 2U);
  EXPECT_EQ(service.Calls()[1].replaces, 41U);
  EXPECT_EQ(service.Calls()[1].body, QStringLiteral("Üç"));
}

TEST(SongNotifier, NotificationsCarryTheProgramsIcon) {
  FakeNotificationService service(QStringLiteral("fake-notifications"));
  ASSERT_TRUE(service.Registered());
  DbusSongNotifier notifier;
  // Two pixels: opaque red, half-transparent blue.
  const QByteArray pixels("\xff\x00\x00\xff\x00\x00\xff\x80", 8);
  notifier.SetIcon({2, 1, pixels});
  notifier.SongChanged("Radyo", "Bir");
  ASSERT_TRUE(ServeUntil([&] { return service.Calls().size() == 1; }, std::chrono::seconds(5)));
  const Received& call = service.Calls()[0];
  EXPECT_EQ(call.icon, QStringLiteral("melodivanta"));
  EXPECT_EQ(call.hints.value(QStringLiteral("desktop-entry")).toString(),
            QStringLiteral("example.melodivanta.Player"));
  const auto image = call.hints.value(QStringLiteral("image-data")).value<QDBusArgument>();
  int width = 0, height = 0, stride = 0, bits = 0, channels = 0;
  bool alpha = false;
  QByteArray data;
  image.beginStructure();
  image >> width >> height >> stride >> alpha >> bits >> channels >> data;
  image.endStructure();
  EXPECT_EQ(std::vector<int>({width, height, stride, bits, channels}),
            std::vector<int>({2, 1, 8, 8, 4}));
  EXPECT_TRUE(alpha);
  EXPECT_EQ(data, pixels);
}

// The station's logo, where there is one at the moment of the song, is the notification's picture.
TEST(SongNotifier, ANotificationShowsTheStationsPictureWhenItHasOne) {
  FakeNotificationService service(QStringLiteral("fake-notifications"));
  ASSERT_TRUE(service.Registered());
  DbusSongNotifier notifier;
  notifier.SetIcon({1, 1, QByteArray("\xff\x00\x00\xff", 4)});
  QString picture = QStringLiteral("file:///cache/melodivanta/logo-pictures/a.png");
  notifier.SetImageSource([&picture] { return picture.toStdString(); });
  notifier.SongChanged("Radyo", "Bir");
  ASSERT_TRUE(ServeUntil([&] { return notifier.LastId() != 0; }, std::chrono::seconds(5)));
  picture.clear();
  notifier.SongChanged("Radyo", "İki");
  ASSERT_TRUE(ServeUntil([&] { return service.Calls().size() == 2; }, std::chrono::seconds(5)));
  // The station's picture, in place of the program's icon, which the server would take first.
  auto hint = [&](std::size_t call, const char* name) {
    return service.Calls()[call].hints.value(QString::fromLatin1(name));
  };
  EXPECT_EQ(hint(0, "image-path").toString(),
            QStringLiteral("file:///cache/melodivanta/logo-pictures/a.png"));
  EXPECT_FALSE(hint(0, "image-data").isValid());
  EXPECT_FALSE(hint(1, "image-path").isValid());
  EXPECT_TRUE(hint(1, "image-data").isValid());
}

TEST(SongNotifier, WithoutAServiceNothingBreaks) {
  DbusSongNotifier notifier;
  bool answered = false;
  QObject::connect(&notifier, &DbusSongNotifier::Answered, [&] { answered = true; });
  notifier.SongChanged("Radyo", "Song");
  ASSERT_TRUE(ServeUntil([&] { return answered; }, std::chrono::seconds(5)));
  EXPECT_EQ(notifier.LastId(), 0U);
  // The next song is sent again, not left waiting behind the failed call.
  answered = false;
  notifier.SongChanged("Radyo", "Next");
  EXPECT_TRUE(ServeUntil([&] { return answered; }, std::chrono::seconds(5)));
}

}  // namespace
}  // namespace mv::testing

#include "test_song_notifier.moc"
