#pragma once

#include <functional>
#include <string>
#include <vector>

#include "fakes/fake_browser_control.h"
#include "fakes/fake_tick_clock.h"
#include "fakes/fake_url_opener.h"
#include "window/frmmain.h"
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
  void VeritabaniGuncelle() override {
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

// The set-up of a window whose program folder is also its data folder.
MainWindowSetup SetupInFolder(const std::string& folder);

// Writes into `folder` a catalogue that holds one station, `name` at `url`.
void WriteOneStationCatalogue(const std::string& folder, const std::string& name,
                              const std::string& url);

}  // namespace mv::testing
