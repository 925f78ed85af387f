#pragma once

#include <QObject>
#include <functional>
#include <optional>
#include <string>

#include "catalogue/station_walk.h"
#include "lang/language_texts.h"
#include "playback/favourites_exchange.h"
#include "playback/radio_player.h"
#include "playback/sleep_timer.h"

class QAction;
class QMenu;
class QWidget;

namespace mv {

// The file dialogs of the favourites' export and import; tests answer without a dialog.
class StationListFiles {
 public:
  virtual ~StationListFiles() = default;
  // The file to write the favourites to, ending in .m3u or .pls, chosen in a dialog that opens
  // in `folder`; nullopt when the user gave up.
  virtual std::optional<std::string> ExportFile(QWidget* owner, const std::string& title,
                                                const std::string& folder) = 0;
  // The M3U, PLS, ASX or JSON file to read stations from, as ExportFile.
  virtual std::optional<std::string> ImportFile(QWidget* owner, const std::string& title,
                                                const std::string& folder) = 0;
};

class QtStationListFiles final : public StationListFiles {
 public:
  std::optional<std::string> ExportFile(QWidget* owner, const std::string& title,
                                        const std::string& folder) override;
  std::optional<std::string> ImportFile(QWidget* owner, const std::string& title,
                                        const std::string& folder) override;
};

// The stop key offers to play (rather than stop): nothing plays or opens, or it is paused.
bool StopKeyOffersPlay(PlayerState state);

// The player's entries of a menu, the player bar's right-click menu and the tray menu's own
// group: the stop key ("Durdur", or "Çal" where it plays; "Durdur" while paused, which stops),
// "Duraklat" (the play text while paused), "Canlı" (while behind live), the previous and next
// station, "Kaydet" (or "Kaydı Durdur"), the sleep timer's submenu, "Alarm", and the
// favourites' export and import. Each entry asks for what the user wants; what they show follows
// the player's snapshot, and their texts the language as the menu opens.
class ListeningEntries final : public QObject {
  Q_OBJECT

 public:
  // Adds the entries at the end of `menu`; `owner` is the dialogs' parent.
  ListeningEntries(QMenu* menu, QWidget* owner, StationListFiles& files, const StationSteps& steps,
                   const LanguageTexts& texts);

  void ShowPlayer(const PlayerSnapshot& now);
  // The stop key's entry.
  QAction* PlayStop() const { return m_playStop; }

 signals:
  void playStopAsked();
  void stopAsked();  // the stop key's entry while paused
  void pauseAsked();  // pause, or play on when paused
  void liveAsked();
  void stepAsked(StationStep step);
  void recordAsked();  // start, or stop while recording
  void sleepChosen(SleepChoice choice);
  void alarmAsked();  // the alarm's box
  void exportChosen(const std::string& path, StationListFormat format);
  void importChosen(const std::string& path);

 private:
  void ShowState();
  void ShowTexts();
  void Export();
  void Import();

  QWidget* m_owner;
  StationListFiles& m_files;
  const StationSteps& m_steps;
  const LanguageTexts& m_texts;
  PlayerState m_state = PlayerState::kStopped;
  bool m_canPause = false;
  bool m_behindLive = false;
  bool m_canRecord = false;
  bool m_recording = false;
  SleepChoice m_sleep = SleepChoice::Off;
  QAction* m_playStop = nullptr;
  QAction* m_pause = nullptr;
  QAction* m_live = nullptr;
  QAction* m_previous = nullptr;
  QAction* m_next = nullptr;
  QAction* m_record = nullptr;
  QMenu* m_sleepMenu = nullptr;
  QAction* m_alarm = nullptr;
  QAction* m_export = nullptr;
  QAction* m_import = nullptr;
};

}  // namespace mv
