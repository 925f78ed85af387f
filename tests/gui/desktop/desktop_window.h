#pragma once

#include <gtest/gtest.h>

#include <QLabel>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/settings_record.h"
#include "gui/window_fixture.h"
#include "window/frmmain.h"

namespace mv::testing {

// A station of a test catalogue: its name, plain stream address and logo address (if any).
struct TestStation {
  std::string name;
  std::string url;
  std::string logo = {};
};

// The main window over a temporary data folder with the audio library and the movie player a
// test chooses, and the window's own opening worker.
class DesktopWindow {
 public:
  DesktopWindow(AudioLibrary& audio, std::function<std::unique_ptr<FlashControl>()> createFlash,
                const std::string& serviceHost = "radyo.example");
  ~DesktopWindow();

  // The settings record the next start-up reads.
  void WriteSettings(const TSettingsRecord& record) const;
  TSettingsRecord StoredSettings() const;
  bool HasSettings() const;
  std::string DataFile(const std::string& name) const { return m_data.path() + "/" + name; }
  const TempFolder& Data() const { return m_data; }

  TfrmMain& Show(std::vector<std::string> arguments = {});
  TfrmMain& Window() { return *m_window; }
  // The desktop's media interface of the window's player.
  MprisPlayer& Mpris() { return *m_wired->mpris; }
  // The player and its listeners as the program wires them (the logos' fake source among them).
  WiredPlayer& Wired() { return *m_wired; }
  // Puts the stations into the catalogue table and plays the one at `position`, as a
  // double-click on its row does.
  void Choose(const std::vector<TestStation>& stations, int position);

  std::string StationLine() const { return m_window->Bar().lmsgRadyoAdi()->text().toStdString(); }
  // Spins the event loop until `done` holds; false after `atMost`.
  bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds atMost);

  FakeWindowEdges edges;

 private:
  TempFolder m_data;
  AudioLibrary& m_audio;
  std::function<std::unique_ptr<FlashControl>()> m_createFlash;
  std::string m_serviceHost;
  FakeMessengerWindow m_messenger;
  FakeSongNotifier m_notifier;
  std::unique_ptr<WiredPlayer> m_wired;
  std::unique_ptr<TfrmMain> m_window;
};

}  // namespace mv::testing
