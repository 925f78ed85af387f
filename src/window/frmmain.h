#pragma once

#include <QPoint>
#include <QTimer>
#include <QWidget>
#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/audio_setup.h"
#include "app/config.h"
#include "app/program_paths.h"
#include "app/settings_rules.h"
#include "app/tray_icon_data.h"
#include "catalogue/current_station.h"
#include "catalogue/station_table.h"
#include "catalogue/station_walk.h"
#include "integrations/history_keeper.h"
#include "integrations/song_notifier.h"
#include "lang/language_texts.h"
#include "playback/audio_library.h"
#include "playback/flash_control.h"
#include "playback/hls_recording.h"
#include "playback/radio_player.h"
#include "visual/listening_clock.h"
#include "visual/osc_vis.h"
#include "window/guarded.h"
#include "window/player_bar.h"
#include "window/station_pages.h"

class QLabel;

namespace mv {

class MessageBoxes;
class TrayShell;
class UrlOpener;
class BrowserControl;
class TfrmHakkinda;
class LinkActions;
class SpectrumView;
class ClickReporter;
class SettingsPage;
class TrayMenu;
class ListeningEntries;
class FavouritesTransfer;
class HistoryPage;
class StationWalker;
class StationListFiles;
class AlarmController;
class Scrobbling;
class ListeningSettings;

// Opens the last station at start-up when the first option says so.
class StreamOpener {
 public:
  virtual ~StreamOpener() = default;
  virtual void OpenStream(const std::string& url) = 0;
};

// The banner strip: the widget placed on the window and what navigates it.
struct BannerStrip {
  QWidget* widget = nullptr;
  BrowserControl* control = nullptr;
};

// What the main window uses outside itself; tests pass fakes.
struct MainWindowServices {
  AudioLibrary* audio = nullptr;
  MessageBoxes* messages = nullptr;
  TrayShell* tray = nullptr;
  UrlOpener* opener = nullptr;
  const TickClock* ticks = nullptr;
  CatalogueUpdater* catalogueUpdater = nullptr;
  // None given: the window's own opening worker.
  StreamOpener* streamOpener = nullptr;
  // Ends the process at once with an exit status; start-up calls it when audio cannot run.
  std::function<void(int)> endProcess;
  // Makes the banner strip as a child of the window.
  std::function<BannerStrip(QWidget* parent)> createBanner;
  // Makes the movie player for RTMP stations and Flash movies; none given: there is none.
  std::function<std::unique_ptr<FlashControl>()> createFlash;
  // The file dialogs of the favourites' export and import; none given: Qt's.
  StationListFiles* stationListFiles = nullptr;
  // The song history the "Geçmiş" page shows.
  HistoryKeeper* history = nullptr;
  // "Do not sleep while playing" switched on or off (the listener that keeps the machine awake);
  // none given: nothing.
  std::function<void(bool on)> keepAwake;
};

struct MainWindowSetup {
  ProgramPaths paths;
  Config config;
  std::vector<std::string> arguments;  // the command-line arguments after the program's name
};

// The main window: a borderless skinned player bar over the station pages. It shows what the
// player reports (it is one of the player's listeners) and hands the user's actions to it; its
// handlers are defined in files named after their subject (frmmain_*.cpp). `texts` are the
// program's language texts, which the window replaces when a language is applied.
class TfrmMain final : public QWidget {
  Q_OBJECT

 public:
  TfrmMain(RadioPlayer& player, LanguageTexts& texts, MainWindowServices services,
           MainWindowSetup setup, QWidget* parent = nullptr);
  ~TfrmMain() override;

  // The about box lives beside the main window from start-up to the end.
  void SetAboutBox(TfrmHakkinda* about) { m_about = about; }
  // The alarm and scrobbling, made beside the window once it exists (frmmain_extras.cpp);
  // `alarmChanged` runs after the user set the alarm. Without them their entries do nothing.
  void SetAlarm(AlarmController* alarm, std::function<void()> alarmChanged);
  void SetScrobbling(Scrobbling* scrobbling);
  // The favourites as stations to play, in the favourites' order.
  std::vector<CurrentStation> FavouriteStations();
  // The alarm's box, from the tray menu or the player bar's menu; its choice is kept.
  void OpenAlarmDialog();
  // The settings page's listening rows (listening_settings.h).
  ListeningSettings& ListeningRows() const { return *m_listeningSettings; }

  // -- operations other subsystems call
  // Reads the language list, the station tables and the settings record: the stored station.
  CurrentStation Readini();
  void iniYaz();
  void ReadLanguageFile(const std::string& name);
  void DinlemeSuresiniGoster();
  int CatalogueRowCount() const;
  // A later start handed over its first argument: play the playlist file it names, if any,
  // and come to the front.
  void TakeLaterStart(const std::string& argument);

  // -- state read by tests and by the other subsystems
  bool AppClosing() const { return m_appClosing; }
  const CurrentStation& Station() const { return m_player.Snapshot().station; }
  const std::string& LanguageName() const { return m_languageName; }
  const LanguageTexts& Texts() const { return m_texts; }
  TrayIconData& TrayData() { return m_trayIconData; }
  bool StayOnTop() const;
  ListeningClock& Clock() { return m_listeningClock; }
  LinkActions& Links() { return *m_links; }
  // The controls over the top of the background picture (player_bar.h).
  PlayerBar& Bar() const { return *m_bar; }
  // The page control and the station pages' controls (station_pages.h).
  StationPages& Pages() const { return *m_stationPages; }
  // The "Ayarlar" page with the option lists (settings_page.h).
  SettingsPage& Settings() const { return *m_settings; }
  // The notification area's menu (tray_menu.h).
  TrayMenu& Tray() const { return *m_trayMenu; }
  // The catalogue ("QRadyolar") and the favourites ("QFavorilerim").
  StationTable& Catalogue() { return QRadyolar; }
  StationTable& Favourites() { return QFavorilerim; }
  // The level tick ("tLevel") and the watchdog's timer ("TimerKontrol").
  QTimer& LevelTimer() { return tLevel; }
  QTimer& WatchdogTimer() { return TimerKontrol; }
  // Previous and Next through the station lists, for the desktop's media keys.
  std::shared_ptr<StationSteps> Steps() const;

  // -- handlers
  void btnKapatClick();
  void mmKapatClick();
  void mmAcClick();
  // The stop key: the play button, the spectrum box, Space outside a text field, the menus'
  // "Durdur" / "Çal".
  void TogglePlayback();
  void btnMinimizeClick();
  void lRadyoListesiClick();
  void btYukariClick();
  void iListeyiKapatClick();
  void lBilgiClick();
  void sLinkClick();
  void lWebSayfasiClick();
  void lRadyoFacebookPaylasClick();
  void lProgramFacebookPaylasClick();
  void tLevelTimer();

  // -- playback (frmmain_player.cpp): the window as the player's listener
  // Plays the current row of a station table.
  void ListedenCal(StationTable& table);
  void TimerKontrolTimer();
  RadioPlayer& Player() { return m_player; }
  const std::string& OpenedAddress() const { return m_player.Snapshot().openedAddress; }
  const TSpectrum& Spectrum() const { return *m_spectrum; }
  SpectrumView& SpectrumBox() const { return *m_spectrumView; }
  // The movie player; null before the window's creation and after it closed.
  FlashControl* FlashPlayer() const { return m_player.Flash(); }
  // Where the window stands for the song notifications.
  SongNoticeContext NoticeContext() const;

 signals:
  // A mouse button went down on a drag surface: the window moves with the pointer (on the
  // spectrum box once the pointer moves, so that a click there stays the stop key).
  void dragStarted();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The pieces and what their controls do (frmmain_pieces.cpp).
  void CreatePlayerBar();
  void CreatePages();
  void CreateStationPages();
  void CreateTrayMenu();
  void CreateListeningPieces();
  // The intents of a menu's player entries, handed to the player.
  void ConnectEntries(ListeningEntries& entries);
  void ConnectHandlers();
  void ConnectKeyboard();  // frmmain_keyboard.cpp
  void CreateListeningSettings();  // frmmain_extras.cpp
  void ShowScrobbling();

  // Life cycle (frmmain_lifecycle.cpp).
  void FormCreate();
  void FormShow();
  void RunStartup();
  void FormCloseQuery();
  void FormClose();
  void FormDestroy();
  void ShowAudioError(const std::string& text);
  void EndForAudio(AudioSetupResult result);
  void CreateFlashPlayer();
  void DestroyFlashPlayer();

  // Shape, skin, dragging, folding and minimising (frmmain_skin.cpp).
  void ApplyRegion();
  void SetWindowAlpha(std::uint8_t percentage);
  void PlaceBottomRight();
  void FoldTo(int height);
  void MakeDragSurface(QWidget* surface);
  void OpenContextMenu(const QPoint& globalPosition);
  // Shows the window again as the user left it, on top where the setting says so.
  void ShowAgain();

  // Links and banner (frmmain_links.cpp).
  void ShowStationSite(const CurrentStation& station);
  void LoadBanner();
  void ApplyLanguageToAboutBox();

  // Stored state (frmmain_settings.cpp).
  void LoadStationTables();
  void ApplyStayOnTop(int index);

  // Language texts (frmmain_language.cpp).
  void ApplyLanguageTexts();

  // What the window shows of the player (frmmain_player.cpp).
  void ShowPlayer(PlayerChanges changes, const PlayerSnapshot& now);
  void FollowPlayer(PlayerChanges changes, const PlayerSnapshot& now);
  void ShowStationLine();
  void FollowState(const PlayerSnapshot& now);
  void SaveStartedStation();
  void SetUpSpectrum();
  void LevelTick();
  // Sets the enabled tick's next interval from what it shows (visual/level_tick.h).
  void PaceLevelTick();
  void ClearSpectrum();

  // Runs a handler; an exception that escapes it goes to the default error display.
  template <typename Handler>
  void Guarded(Handler&& handler) {
    RunGuarded(handler, [this](const std::string& text) { ShowHandlerError(text); });
  }
  void ShowHandlerError(const std::string& text);

  // The tables and timers keep the form's names.
  StationTable QRadyolar;
  StationTable QFavorilerim;
  QTimer tLevel;
  QTimer TimerKontrol;
  QLabel* Image1 = nullptr;
  QWidget* WebBrowser = nullptr;

  RadioPlayer& m_player;
  LanguageTexts& m_texts;
  MainWindowServices m_services;
  MainWindowSetup m_setup;
  std::string m_languageName;
  std::string m_commandLineArg;
  TrayIconData m_trayIconData;
  ListeningClock m_listeningClock;
  std::unique_ptr<LinkActions> m_links;
  BrowserControl* m_banner = nullptr;
  TfrmHakkinda* m_about = nullptr;
  PlayerBar* m_bar = nullptr;
  SettingsPage* m_settings = nullptr;
  TrayMenu* m_trayMenu = nullptr;
  FavouritesTransfer* m_favouritesTransfer = nullptr;
  HistoryPage* m_historyPage = nullptr;
  ListeningSettings* m_listeningSettings = nullptr;
  AlarmController* m_alarm = nullptr;
  std::function<void()> m_alarmChanged;
  Scrobbling* m_scrobbling = nullptr;
  // Shared with the desktop's media interface, which may outlive the window.
  std::shared_ptr<StationWalker> m_steps;
  std::unique_ptr<StationListFiles> m_ownStationListFiles;
  std::unique_ptr<StreamOpener> m_ownStreamOpener;
  bool m_appClosing = false;
  bool m_shown = false;
  // A button went down on a drag surface here; the move starts once the pointer left it.
  bool m_dragPending = false;
  Qt::MouseButton m_dragButton = Qt::NoButton;
  QPoint m_dragFrom;
  // The watchdog found no sound: the station line says so until the player says more.
  bool m_noServiceShown = false;
  std::unique_ptr<TSpectrum> m_spectrum;
  SpectrumView* m_spectrumView = nullptr;
  QWidget* m_flashHost = nullptr;
  // Declared after the tables and the controls' owner: destroyed before the tables it observes.
  std::unique_ptr<StationPages> m_stationPages;
  std::unique_ptr<ClickReporter> m_clicks;
  // Last: it is told of the player's changes only while everything above exists.
  PlayerReceiver m_receiver;
};

}  // namespace mv
