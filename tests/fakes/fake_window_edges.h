#pragma once

#include <functional>
#include <string>
#include <vector>

#include <filesystem>
#include <memory>
#include <optional>

#include "app/tray_tip.h"
#include "fakes/fake_browser_control.h"
#include "fakes/fake_messenger_window.h"
#include "fakes/fake_song_notifier.h"
#include "fakes/fake_station_logos.h"
#include "fakes/fake_tick_clock.h"
#include "fakes/fake_url_opener.h"
#include "integrations/history_keeper.h"
#include "integrations/messenger_line.h"
#include "integrations/mpris_player.h"
#include "window/frmmain.h"
#include "window/logo_pictures.h"
#include "window/player_thread.h"
#include "window/station_faces.h"
#include "window/message_boxes.h"
#include "window/tray_icon.h"

namespace mv::testing {

struct ShownMessage {
  std::string text;
  MessageBoxes::Icon icon;
  bool owned;
};

class FakeMessageBoxes final : public MessageBoxes {
 public:
  void Show(QWidget* owner, const std::string& text, Icon icon) override {
    shown.push_back({text, icon, owner != nullptr});
  }
  std::vector<ShownMessage> shown;
};

class FakeTrayShell final : public TrayShell {
 public:
  bool Available() const override { return available; }
  void Add(const TrayIconData& data) override {
    iconShown = true;
    shownTip = data.tip;
  }
  void Modify(const TrayIconData& data) override {
    if (iconShown) shownTip = data.tip;
  }
  void Delete(const TrayIconData&) override {
    iconShown = false;
    ++deletes;
  }
  void SetMouseHandler(std::function<void(int)> handler) override { mouse = std::move(handler); }

  bool available = true;
  bool iconShown = false;
  int deletes = 0;
  std::string shownTip;
  std::function<void(int)> mouse;
};

class FakeCatalogueUpdater final : public CatalogueUpdater {
 public:
  void UpdateCatalogue() override {
    ++runs;
    if (fails) fails();
  }
  int runs = 0;
  // Throws what the download meets, when set.
  std::function<void()> fails;
};

class FakeStreamOpener final : public StreamOpener {
 public:
  void OpenStream(const std::string& url) override { opened.push_back(url); }
  std::vector<std::string> opened;
};

// What the fake process end throws, so a test sees the program end.
struct ProcessEnded {
  int status;
};

// Every outside piece of the main window faked but the audio library, which a test or a
// benchmark chooses.
struct FakeWindowEdges {
  // The window's services over these fakes and `audio`; the process end throws ProcessEnded.
  MainWindowServices Services(AudioLibrary& audio);

  FakeMessageBoxes messages;
  FakeTrayShell tray;
  FakeUrlOpener opener;
  FakeTickClock ticks{1000};
  FakeCatalogueUpdater updater;
  FakeBrowserControl banner;
};

// The player and its listeners as the program wires them, over fakes; the window's own
// listeners come with Attach once the window exists.
struct WiredPlayer {
  struct Setup {
    AudioLibrary& audio;
    const TickClock& ticks;
    std::string serviceHost;
    std::string historyPath;
    int volume = 100;
    std::filesystem::path recordings;
    HlsRecordingFactory createHlsRecording;
  };
  WiredPlayer(Setup setup, MessageBoxes& messages, MessengerWindow& messenger);
  // The listeners that need the window, and the history read.
  void Attach(TfrmMain& window, SongNotifier& notifier, TrayShell& tray);

  LanguageTexts texts;
  PlayerThread thread;
  RadioPlayer player;
  HistoryKeeper history;
  MessengerPublisher messenger;
  std::optional<TrayTip> trayTip;
  std::optional<SongNotices> notices;
  std::optional<RadioMpris> mpris;
  std::string serviceHost;
  // The stations' logos over a fake source (owned by the pictures), their pictures written
  // beside the history.
  FakeStationLogos* logoSource = nullptr;
  LogoPictures logos;
  std::optional<StationFaces> faces;
};

// A main window with its player and their listeners, wired as the program wires them over
// `edges` (the messenger and the notifications faked here).
struct WiredWindow {
  // Recordings go where the program puts them; HLS stations are recorded by `createHls`.
  WiredWindow(AudioLibrary& audio, FakeWindowEdges& edges, MainWindowServices services,
              const MainWindowSetup& setup, HlsRecordingFactory createHls = {});

  FakeMessengerWindow messengerWindow;
  FakeSongNotifier notifier;
  WiredPlayer wired;
  TfrmMain window;
};

// The set-up of a window whose program folder is also its data folder.
MainWindowSetup SetupInFolder(const std::string& folder);

// Writes into `folder` a catalogue that holds one station, `name` at `url`.
void WriteOneStationCatalogue(const std::string& folder, const std::string& name,
                              const std::string& url);

}  // namespace mv::testing
