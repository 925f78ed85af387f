/*
 * Runs SleepInhibitor against a fake logind and a fake screen saver that answer over private buses
 * from this same process. Logind is asked first, the screen saver takes over where logind is
 * absent or refuses, and without any bus nothing is held. Calls and replies need the event loop,
 * so the tests wait with AnswerCame or ServeUntil before they compare. Whether an inhibitor is
 * still held is read from the fake logind's end of the pipe, not from what the inhibitor says of
 * itself.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>
#include <vector>

#include "bus_commands.h"
#include "desktop/sleep_inhibitor.h"
#include "fake_logind.h"

namespace mv::testing {
namespace {

using Holder = SleepInhibitor::Holder;
using std::chrono::seconds;

// The desktop's screen saver on the private session bus.
class FakeScreenSaver : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

 public:
  FakeScreenSaver()
      : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                            QStringLiteral("fake-screensaver"))) {
    // The object is registered before the name is claimed, so whoever sees the name also finds the
    // object; if the first step fails, the name is not claimed.
    m_registered = m_bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), this,
                                        QDBusConnection::ExportAllSlots) &&
                   m_bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver"));
  }
  ~FakeScreenSaver() override {
    // Giving up the name and the connection lets the next fake take both, as the test that loops
    // over two rounds needs.
    m_bus.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
    QDBusConnection::disconnectFromBus(m_bus.name());
  }

  bool Registered() const { return m_registered; }
  std::vector<QStringList> inhibits;
  std::vector<quint32> released;

 public slots:
  quint32 Inhibit(const QString& application, const QString& reason) {
    inhibits.push_back({application, reason});
    // The call is recorded first, so cookies start at 7001, the value expected back on release.
    return 7000 + static_cast<quint32>(inhibits.size());
  }
  void UnInhibit(quint32 cookie) { released.push_back(cookie); }

 private:
  QDBusConnection m_bus;
  bool m_registered = false;
};

// Runs `ask` and waits up to five seconds for the inhibitor's Answered signal; false if none came.
bool AnswerCame(SleepInhibitor& inhibitor, const std::function<void()>& ask) {
  bool answered = false;
  // Connected before asking, so an answer given during the call itself is not missed.
  auto connection =
      QObject::connect(&inhibitor, &SleepInhibitor::Answered, [&] { answered = true; });
  ask();
  const bool came = ServeUntil([&] { return answered; }, seconds(5));
  // The lambda refers to a local variable, so it must not stay connected after the return.
  QObject::disconnect(connection);
  return came;
}

// In the order of Inhibit's parameters: what, who, why, mode.
const QStringList kAsked = {QStringLiteral("sleep:idle"), QStringLiteral("Melodivanta Player"),
                            QStringLiteral("Radyo çalıyor"), QStringLiteral("block")};

TEST(SleepInhibitor, LogindKeepsTheMachineAwakeUntilTheDescriptorIsClosed) {
  FakeLogind logind(FakeLogind::Answer::kDescriptor);
  FakeScreenSaver screenSaver;
  ASSERT_TRUE(logind.Registered() && screenSaver.Registered());
  {
    // The buses as the program finds them: DBUS_SYSTEM_BUS_ADDRESS names the private one.
    SleepInhibitor inhibitor;
    ASSERT_TRUE(AnswerCame(inhibitor, [&] { inhibitor.Hold(); }));
    EXPECT_EQ(inhibitor.Holding(), Holder::kLogind);
    ASSERT_EQ(logind.Calls().size(), 1U);
    EXPECT_EQ(logind.Calls()[0], kAsked);
    EXPECT_TRUE(logind.Held(0));
    inhibitor.Hold();  // a second station while the first is held asks nothing more
    // Nothing can signal that no call was made, so a stray second one gets 100 ms to arrive.
    ServeUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(logind.Calls().size(), 1U);

    inhibitor.Release();
    EXPECT_EQ(inhibitor.Holding(), Holder::kNone);
    EXPECT_TRUE(ServeUntil([&] { return !logind.Held(0); }, seconds(5)));
    // Releasing with nothing held must do no harm: the next Hold still gets a descriptor.
    inhibitor.Release();

    ASSERT_TRUE(AnswerCame(inhibitor, [&] { inhibitor.Hold(); }));
    ASSERT_EQ(logind.Calls().size(), 2U);
    EXPECT_TRUE(logind.Held(1));
  }
  // Closing the program lets go too.
  EXPECT_TRUE(ServeUntil([&] { return !logind.Held(1); }, seconds(5)));
  // Logind answered each time, so the screen saver was left alone.
  EXPECT_TRUE(screenSaver.inhibits.empty());
}

TEST(SleepInhibitor, WhereLogindDoesNotAnswerTheDesktopsScreenSaverIsAsked) {
  for (bool refusing : {false, true}) {
    SCOPED_TRACE(refusing ? "logind refuses" : "no logind");
    // Left empty in the first round, so no fake owns logind's name on the bus and the call finds
    // no receiver.
    std::optional<FakeLogind> logind;
    if (refusing) logind.emplace(FakeLogind::Answer::kAccessDenied);
    FakeScreenSaver screenSaver;
    ASSERT_TRUE(screenSaver.Registered());
    // Declared after the fakes, so it is destroyed while they can still answer.
    SleepInhibitor inhibitor;
    ASSERT_TRUE(AnswerCame(inhibitor, [&] { inhibitor.Hold(); }));
    EXPECT_EQ(inhibitor.Holding(), Holder::kScreenSaver);
    ASSERT_EQ(screenSaver.inhibits.size(), 1U);
    EXPECT_EQ(screenSaver.inhibits[0],
              (QStringList{QStringLiteral("Melodivanta Player"), QStringLiteral("Radyo çalıyor")}));
    if (logind) {
      EXPECT_EQ(logind->Calls().size(), 1U);
    }
    inhibitor.Release();
    ASSERT_TRUE(ServeUntil([&] { return !screenSaver.released.empty(); }, seconds(5)));
    // Each round has its own screen saver, so the cookie is 7001 both times.
    EXPECT_EQ(screenSaver.released, std::vector<quint32>{7001});
  }
}

TEST(SleepInhibitor, WhatCountsIsTheLastWishAlsoBeforeTheAnswer) {
  FakeLogind logind(FakeLogind::Answer::kLater);
  ASSERT_TRUE(logind.Registered());
  SleepInhibitor inhibitor;
  // Playback stops before logind answers: the descriptor it sends is closed at once.
  inhibitor.Hold();
  // The call has to have arrived before AnswerNow, which replies to the message the fake stored on
  // receiving it.
  ASSERT_TRUE(ServeUntil([&] { return logind.Calls().size() == 1; }, seconds(5)));
  inhibitor.Release();
  // The answer is announced even though the wish was withdrawn. The descriptor exists only from
  // this moment, so it can be let go no earlier.
  ASSERT_TRUE(AnswerCame(inhibitor, [&] { logind.AnswerNow(); }));
  EXPECT_EQ(inhibitor.Holding(), Holder::kNone);
  EXPECT_TRUE(ServeUntil([&] { return !logind.Held(0); }, seconds(5)));
  // Stopped and played again before the answer: it is kept, and asked for once.
  inhibitor.Hold();
  ASSERT_TRUE(ServeUntil([&] { return logind.Calls().size() == 2; }, seconds(5)));
  inhibitor.Release();
  // Release and Hold both fall within the wait for the same answer, so the request under way
  // serves the new wish and the count stays at two.
  inhibitor.Hold();
  ASSERT_TRUE(AnswerCame(inhibitor, [&] { logind.AnswerNow(); }));
  EXPECT_EQ(inhibitor.Holding(), Holder::kLogind);
  EXPECT_TRUE(logind.Held(1));
  EXPECT_EQ(logind.Calls().size(), 2U);
}

TEST(SleepInhibitor, WithoutABusNothingIsHeldAndNothingWaits) {
  // Both addresses lead nowhere, so neither logind nor the screen saver can be reached.
  SleepInhibitor inhibitor(
      QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/system"),
                                    QStringLiteral("no-system")),
      QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/session"),
                                    QStringLiteral("no-session")));
  // Answered comes even here, so whoever waits for the outcome is not left hanging.
  EXPECT_TRUE(AnswerCame(inhibitor, [&] { inhibitor.Hold(); }));
  EXPECT_EQ(inhibitor.Holding(), Holder::kNone);
  inhibitor.Release();
  EXPECT_EQ(inhibitor.Holding(), Holder::kNone);
}

}  // namespace
}  // namespace mv::testing

#include "test_sleep_inhibitor.moc"
