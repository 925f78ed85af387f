#pragma once

#include <gtest/gtest.h>

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/frmmain.h"
#include "app/message_boxes.h"
#include "app/skin_widgets.h"
#include "app/tray_icon.h"
#include "fakes/fake_audio_library.h"
#include "integrations/fake_browser_control.h"
#include "integrations/fake_messenger_window.h"
#include "integrations/fake_url_opener.h"
#include "integrations/hakkinda.h"
#include "unit/temp_folder.h"
#include "visual/fake_tick_clock.h"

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

// The user opens a drop-down list, picks an item (or leaves the choice) and the list closes.
void CloseUp(DropDownList* list);
void CloseUp(DropDownList* list, int index);
void CloseUp(DropDownList* list, const QString& text);

// What the fake process end throws, so a test sees the program end.
struct ProcessEnded {
  int status;
};

// A main window over a temporary data folder, with every outside piece faked. The program's
// folder is the data folder, so language files go to <data>/language.
class WindowTest : public ::testing::Test {
 protected:
  WindowTest();
  ~WindowTest() override;

  std::string DataFile(const std::string& name) const { return m_data.path() + "/" + name; }
  void WriteLanguage(const std::string& fileName, const std::string& body) const;
  void WriteSettings(const TSettingsRecord& record) const;
  TSettingsRecord StoredSettings() const;
  // A catalogue of `rows` stations named "Station 0", "Station 1"...
  void WriteCatalogue(int rows) const;

  // Creates the main window (its creation runs) and the about box.
  TfrmMain& Create(std::vector<std::string> arguments = {});
  // Creates the window if needed and shows it (the start-up run).
  TfrmMain& Show(std::vector<std::string> arguments = {});

  QRect ScreenArea() const;

  TempFolder m_data;
  FakeAudioLibrary m_audio;
  FakeMessageBoxes m_messages;
  FakeTrayShell m_tray;
  FakeUrlOpener m_opener;
  FakeTickClock m_ticks{1000};
  FakeCatalogueUpdater m_updater;
  FakeStreamOpener m_streams;
  FakeBrowserControl m_banner;
  FakeMessengerWindow m_messenger;
  Config m_config;
  std::unique_ptr<TfrmMain> m_window;
  std::unique_ptr<TfrmHakkinda> m_about;
};

}  // namespace mv::testing
