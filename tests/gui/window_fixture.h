#pragma once

#include <gtest/gtest.h>

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fakes/fake_audio_library.h"
#include "fakes/fake_messenger_window.h"
#include "fakes/fake_song_notifier.h"
#include "fakes/fake_window_edges.h"
#include "unit/temp_folder.h"
#include "window/frmmain.h"
#include "window/hakkinda.h"
#include "window/skin_widgets.h"

namespace mv::testing {

// The user opens a drop-down list on its page and closes it: with a click on an item, with the
// arrow keys and Enter, or with Escape (no change). Each returns once the list has closed.
void PickWithMouse(DropDownList* list, int index);
void PickWithMouse(DropDownList* list, const QString& text);
void PickWithKeyboard(DropDownList* list, int index);
void LeaveWithEscape(DropDownList* list);
// What hovering the middle of the widget shows as its tooltip.
QString HoverText(QWidget* widget);

// A main window over a temporary data folder, with every outside piece faked. The program's
// folder is the data folder, so language files go to <data>/language.
class WindowTest : public ::testing::Test {
 protected:
  WindowTest();
  ~WindowTest() override;

  std::string DataFile(const std::string& name) const { return m_data.path() + "/" + name; }
  void WriteLanguage(const std::string& fileName, const std::string& body) const;
  // The language files the program ships: English.lng and Türkçe.lng.
  void WriteShippedLanguages() const;
  void WriteSettings(const TSettingsRecord& record) const;
  TSettingsRecord StoredSettings() const;
  // A catalogue of `rows` stations named "Station 0", "Station 1"...
  void WriteCatalogue(int rows) const;
  // Favourites named `names`, the n-th at http://127.0.0.1:1/n.
  void WriteFavourites(const std::vector<std::string>& names) const;

  // Creates the main window (its creation runs) and the about box.
  TfrmMain& Create(std::vector<std::string> arguments = {});
  // Creates the window if needed and shows it (the start-up run).
  TfrmMain& Show(std::vector<std::string> arguments = {});

  QRect ScreenArea() const;

  // Plays the current station at `url` on the window's player and runs the window's thread
  // until its opening ended.
  void OpenOnPlayer(const std::string& url);

  TempFolder m_data;
  FakeAudioLibrary m_audio;
  FakeWindowEdges m_edges;
  FakeStreamOpener m_streams;
  FakeMessengerWindow m_messenger;
  FakeSongNotifier m_notifier;
  Config m_config;
  // The window's own station pages update the catalogue instead of the fake updater.
  bool m_realCatalogueUpdate = false;
  // Runs once the player exists, before the window is made: a test's own services.
  std::function<void(MainWindowServices&)> m_addServices;
  std::unique_ptr<WiredPlayer> m_wired;
  std::unique_ptr<TfrmMain> m_window;
  std::unique_ptr<TfrmHakkinda> m_about;
};

}  // namespace mv::testing
