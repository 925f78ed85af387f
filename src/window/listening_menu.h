#pragma once

#include <QObject>
#include <functional>
#include <optional>
#include <string>

#include "playback/sleep_timer.h"
#include "lang/language_texts.h"
#include "playback/favourites_exchange.h"

class QAction;
class QMenu;
class QWidget;

namespace mv {

// The file dialogs of the favourites' export and import; tests answer without a dialog.
class StationListFiles {
 public:
  virtual ~StationListFiles() = default;
  // The file to write the favourites to, ending in .m3u or .pls; nullopt when the user gave up.
  virtual std::optional<std::string> ExportFile(QWidget* owner, const std::string& title) = 0;
  // The M3U, PLS, ASX or JSON file to read stations from; nullopt when the user gave up.
  virtual std::optional<std::string> ImportFile(QWidget* owner, const std::string& title) = 0;
};

class QtStationListFiles final : public StationListFiles {
 public:
  std::optional<std::string> ExportFile(QWidget* owner, const std::string& title) override;
  std::optional<std::string> ImportFile(QWidget* owner, const std::string& title) override;
};

// What the pausing entries ask and do of the player.
struct PauseActions {
  std::function<bool()> canPause;  // a live stream plays that can pause
  std::function<bool()> paused;
  std::function<void()> togglePause;  // pauses, or plays on when paused
  std::function<bool()> behindLive;
  std::function<void()> goLive;
};

// What the listening entries ask and do; every member is set.
struct ListeningActions {
  std::function<bool()> canRecord;  // a stream plays that a recording could keep
  std::function<bool()> isRecording;
  std::function<void()> toggleRecording;
  std::function<SleepChoice()> sleepChoice;
  std::function<void(SleepChoice)> chooseSleep;
  std::function<void(const std::string& path, StationListFormat format)> exportFavourites;
  std::function<void(const std::string& path)> importFavourites;
  PauseActions pause;
};

// The entries of the player bar's right-click menu, also put into the tray menu: "Duraklat" (or
// the play text while paused) and "Canlı", "Kaydet" (or "Kaydı Durdur"), the sleep timer's submenu and the favourites' export and import. Each menu
// they are added to reads the state again whenever it opens.
class ListeningEntries final : public QObject {
  Q_OBJECT

 public:
  ListeningEntries(ListeningActions actions, StationListFiles& files, const LanguageTexts& texts,
                   QObject* parent = nullptr);

  // Adds the entries at the end of `menu`; `owner` is the dialogs' parent.
  void AddTo(QMenu* menu, QWidget* owner);

 private:
  void Export(QWidget* owner);
  void Import(QWidget* owner);

  ListeningActions m_actions;
  StationListFiles& m_files;
  const LanguageTexts& m_texts;
};

}  // namespace mv
