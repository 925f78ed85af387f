#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QTest>
#include <functional>
#include <string>

#include "app/settings_record.h"
#include "gui/window_fixture.h"
#include "lang/utf8.h"
#include "window/player_bar.h"
#include "window/spectrum_view.h"

namespace mv::testing {

// A shown main window whose last station is a local one, with a stream that can be made to play.
class VisualTest : public WindowTest {
 protected:
  static constexpr AudioHandle kStream = 7;

  TfrmMain& ShowStation(int messengerIndex = 0) {
    TSettingsRecord record;
    record.StationName = "Radyo Deneme";
    record.StationWeb = "http://www.radyodeneme.example/";
    record.StationFrequency = "95.6";
    record.StationCity = "Ankara";
    record.StationArea = "Yerel";
    record.OpenLastStationIndex = 1;
    record.MessengerIndex = messengerIndex;
    WriteSettings(record);
    TfrmMain& window = Show();
    window.LevelTimer().stop();
    FakeStreamScript script;
    script.handle = kStream;
    m_audio.ScriptStream("http://127.0.0.1:1/stream", script);
    OpenOnPlayer("http://127.0.0.1:1/stream");
    // Opened, not heard until the test plays it.
    m_audio.SetActive(kStream, BASS_ACTIVE_STOPPED);
    window.Player().Tick();
    m_sentAtStart = m_messenger.sent.size();
    m_messenger.sent.clear();
    return window;
  }

  // The stream is heard; the player notices at its next tick.
  void Play() {
    m_audio.SetActive(kStream, BASS_ACTIVE_PLAYING);
    m_window->Player().Tick();
  }

  // The station names a new song.
  void Title(const std::string& title) {
    m_audio.SetTags(kStream, BASS_TAG_META, {"StreamTitle='" + title + "';"});
    m_audio.FireSync(kStream, BASS_SYNC_META);
    QCoreApplication::processEvents();
  }

  // The text of the i-th message sent to the messenger, up to its zero unit.
  std::string SentText(std::size_t i) const {
    const MessengerBuffer& data = m_messenger.sent.at(i).data;
    std::u16string units;
    for (std::size_t at = 0; at + 1 < data.size(); at += 2) {
      char16_t unit = static_cast<char16_t>(data[at] | (data[at + 1] << 8));
      if (unit == 0) break;
      units += unit;
    }
    return Utf16ToUtf8(units);
  }

  std::size_t m_sentAtStart = 0;

  static std::string Published(const std::string& station, const std::string& song) {
    return R"(\0Music\01\0{0} - {1}\0)" + station + R"(\0)" + song + R"(\0\0WMContentID)";
  }
  static std::string Withdrawn(const std::string& station, const std::string& song) {
    return R"(\0Music\00\0{1} - {2} - {0}\0)" + station + R"(\0)" + song + R"(\0\0WMContentID)";
  }
};

// What the window shows of its spectrum while its real level tick runs: the ticks, the frames
// the spectrum box showed (painted, or put straight onto the X window), and the paints of every
// other widget of the window.
class SpectrumPaints final : public QObject {
 public:
  explicit SpectrumPaints(TfrmMain& window)
      : m_window(window), m_view(*window.Bar().PaintFrame()->findChild<SpectrumView*>()) {
    connect(&window.LevelTimer(), &QTimer::timeout, this, [this] {
      if (m_afterTick) m_afterTick(m_ticks);
      ++m_ticks;
    });
    window.installEventFilter(this);
    for (QWidget* widget : window.findChildren<QWidget*>()) {
      if (widget != window.Bar().PaintFrame()) widget->installEventFilter(this);
    }
  }

  // Runs after each tick with its number, counted from 0 at each Run or Wait.
  void AfterEachTick(std::function<void(int)> after) { m_afterTick = std::move(after); }
  // Counts afresh while the event loop runs until `ticks` ticks came, at most 5 s.
  void Run(int ticks) {
    Reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_ticks >= ticks; }, 5000)) << "the tick stopped";
    // The last tick's frame is painted in the next pass of the event loop.
    QTest::qWait(20);
  }
  // Counts afresh while the event loop runs for `ms`.
  void Wait(int ms) {
    Reset();
    QTest::qWait(ms);
  }

  int Ticks() const { return m_ticks; }
  int Frames() const { return m_view.FramesShown() - m_framesBefore; }
  int RestOfTheWindow() const { return m_otherPaints; }
  const SpectrumView& View() const { return m_view; }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++m_otherPaints;
    return false;
  }

 private:
  void Reset() {
    QCoreApplication::processEvents();
    m_ticks = 0;
    m_otherPaints = 0;
    m_framesBefore = m_view.FramesShown();
  }

  TfrmMain& m_window;
  const SpectrumView& m_view;
  std::function<void(int)> m_afterTick;
  int m_ticks = 0;
  int m_otherPaints = 0;
  int m_framesBefore = 0;
};

}  // namespace mv::testing
