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
#include "integrations/messenger_line.h"
#include "integrations/mpris_player.h"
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
class CataloguePages;
class ClickReporter;
class SettingsPage;
class TrayMenu;
class ListeningExtras;
class ListeningEntries;
class RecordingDot;
class HistoryPage;
class SongNotifier;
class StationListFiles;

// Downloads and loads the catalogue. The window asks for it when the catalogue file is empty.
class CatalogueUpdater {
 public:
  virtual ~CatalogueUpdater() = default;
  virtual void VeritabaniGuncelle() = 0;
};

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
  // The messenger's window; none given: this desktop has none, nothing is sent.
  MessengerWindow* messenger = nullptr;
  // Ends the process at once with an exit status; start-up calls it when audio cannot run.
  std::function<void(int)> endProcess;
  // Makes the banner strip as a child of the window.
  std::function<BannerStrip(QWidget* parent)> createBanner;
  // Makes the movie player for RTMP stations and Flash movies; none given: there is none.
  std::function<std::unique_ptr<FlashControl>()> createFlash;
  // The desktop's song notifications; none given: none are sent.
  SongNotifier* notifier = nullptr;
  // The file dialogs of the favourites' export and import; none given: Qt's.
  StationListFiles* stationListFiles = nullptr;
  // The recording of HLS stations; none given: they cannot be recorded.
  HlsRecordingFactory createHlsRecording;
};

struct MainWindowSetup {
  ProgramPaths paths;
  Config config;
  std::vector<std::string> arguments;  // the command-line arguments after the program's name
};

// The main window: a borderless skinned player bar over the station pages. Its handlers are
// defined in files named after their subsystem (frmmain_*.cpp).
class TfrmMain final : public QWidget, public PlayerView, public MprisPlayer {
  Q_OBJECT

 public:
  TfrmMain(MainWindowServices services, MainWindowSetup setup, QWidget* parent = nullptr);
  ~TfrmMain() override;

  // The about box lives beside the main window from start-up to the end.
  void SetAboutBox(TfrmHakkinda* about) { m_about = about; }

  // -- operations other subsystems call
  void Readini();
  void iniYaz();
  void ReadLanguageFile(const std::string& name);
  void DinlemeSuresiniGoster();
  int CatalogueRowCount() const;
  // A later start handed over its first argument: play the playlist file it names, if any,
  // and come to the front.
  void TakeLaterStart(const std::string& argument);

  // -- state read by tests and by the other subsystems
  bool AppClosing() const { return m_appClosing; }
  const CurrentStation& Station() const { return m_player->Station(); }
  const std::string& LanguageName() const { return m_languageName; }
  const LanguageTexts& Texts() const { return m_texts; }
  const TrayIconData& TrayData() const { return m_trayIconData; }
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
  StationTable QRadyolar;
  StationTable QFavorilerim;

  // -- the controls, named as the window was designed
  QLabel* Image1 = nullptr;
  QWidget* WebBrowser = nullptr;
  QTimer tLevel;
  QTimer TimerKontrol;

  // -- handlers
  void btnKapatClick();
  void mmKapatClick();
  void mmAcClick();
  // The stop key: the spectrum box, Space outside a text field, the tray's "Durdur" / "Çal".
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

  // -- playback (src/playback/frmmain_playback*.cpp)
  // Plays the current row of a station table.
  void ListedenCal(StationTable& table);
  void lKbpsClick();
  void sndBarPropertiesChange();
  void btnSesAcikClick();
  void btnSesKapaliClick();
  void TimerKontrolTimer();
  // Sets the volume bar from the library's master volume.
  void SetVolumeBarFromLibrary();
  RadioPlayer& Player() { return *m_player; }
  const std::string& OpenedAddress() const { return m_player->OpenedAddress(); }
  // Shows the stream address box ("Yayın URL"); tests replace the modal box.
  std::function<void(const std::string& address)> ShowAddressBox;

  // The window's handling of an opening's status report, which the player carries out.
  void PlaybackStatusMessage(const StatusReport& report);

  // -- PlayerView
  void SetLevelTick(bool on) override;
  void SetWatchdog(bool on) override;
  void SaveSettings() override;
  void SetInfoLine(const std::string& text) override;
  void StationChosen() override;
  void HideSpectrum() override;
  void StartClockNow() override;
  void PlaybackEnded() override;
  void PlayerChanged() override;

  // -- PlaybackLines
  void SetStationLine(const std::string& text, bool now) override;
  void SetSongLine(const std::string& text) override;
  void SetApplicationTitle(const std::string& text) override;
  void PublishNowPlaying(const std::string& station, const std::string& song) override;

  // -- spectrum, level tick and messenger line (src/visual, src/integrations)
  // Shows (publish) or withdraws the song on the messenger's now-playing line; never throws.
  void MSMCalanSarki(const std::string& station, const std::string& song,
                     const std::string& address, bool publish);
  const TSpectrum& Spectrum() const { return *m_spectrum; }
  // Which address goes with the next publish; the slow cycle alternates them.
  bool MessengerAddressToggle = false;
  std::string MessengerAddress;
  // Playing time since the last slow cycle, in milliseconds.
  std::int32_t SlowTickElapsed = 0;

  // -- Flash playback and the desktop's media interface (frmmain_flash.cpp, frmmain_mpris.cpp)
  // The movie player; null before the window's creation and after it closed.
  FlashControl* FlashPlayer() const { return m_player->Flash(); }
  MprisState PlayerState() const override;
  void RaisePlayer() override;
  void QuitPlayer() override;
  void PlayCurrent() override;
  void StopPlayback() override;
  void SetPlayerVolume(double volume) override;
  void OpenAddress(const std::string& uri) override;
  void SetChangeListener(std::function<void()> listener) override;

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
  // Building the controls (frmmain_layout_*.cpp).
  void CreatePlayerBar();
  void CreatePages();
  void CreateTrayMenu();
  void ConnectHandlers();
  void ConnectKeyboard();

  // Life cycle (frmmain_lifecycle.cpp).
  void FormCreate();
  void FormShow();
  void RunStartup();
  void FormCloseQuery();
  void FormClose();
  void FormDestroy();
  void ShowAudioError(const std::string& text);
  void EndForAudio(AudioSetupResult result);

  // Skin (frmmain_skin.cpp).
  void ApplyRegion();
  void SetWindowAlpha(std::uint8_t percentage);
  void PlaceBottomRight();
  void FoldTo(int height);
  void MakeDragSurface(QWidget* surface);

  // Integrations (frmmain_links.cpp).
  void LoadBanner();
  void ApplyLanguageToAboutBox();

  // Favourites and catalogue at start-up (frmmain_tables.cpp).
  void LoadStationTables();
  // The station pages over the grids, the search box and the favourites controls
  // (frmmain_catalogue.cpp).
  void CreateCataloguePages();

  // Spectrum and level tick (src/visual/frmmain_level_tick.cpp).
  void SetUpSpectrum();
  void LevelTick();
  void LevelTickSlowCycle();
  // Sets the enabled tick's next interval from what it shows (visual/level_tick.h).
  void PaceLevelTick();

  void ApplyStayOnTop(int index);
  void ApplyLanguageTexts();

  // Runs a handler; an exception that escapes it goes to the default error display.
  template <typename Handler>
  void Guarded(Handler&& handler) {
    RunGuarded(handler, [this](const std::string& text) { ShowHandlerError(text); });
  }
  void ShowHandlerError(const std::string& text);

  MainWindowServices m_services;
  MainWindowSetup m_setup;
  std::string m_languageName;
  std::string m_commandLineArg;
  LanguageTexts m_texts;
  TrayIconData m_trayIconData;
  ListeningClock m_listeningClock;
  std::unique_ptr<LinkActions> m_links;
  BrowserControl* m_banner = nullptr;
  TfrmHakkinda* m_about = nullptr;
  PlayerBar* m_bar = nullptr;
  SettingsPage* m_settings = nullptr;
  StationPages* m_stationPages = nullptr;
  TrayMenu* m_trayMenu = nullptr;
  // The listening extras (frmmain_listening.cpp).
  void CreateListeningExtras();
  void ApplyListeningTexts();
  // The song line shows `song` of `station`: the history, the recorder, the sleep timer and the
  // notifications hear of it.
  void ShowTitleToListening(const std::string& station, const std::string& song);
  std::string TrayTip() const;
  // "Duraklat": pauses the live stream (a failure is shown), or plays on when paused.
  void TogglePause();
  // The info line as the player reports it, behind-live distance included.
  void ShowInfoLine();
  ListeningExtras* m_extras = nullptr;
  ListeningEntries* m_listeningEntries = nullptr;
  RecordingDot* m_recordingDot = nullptr;
  HistoryPage* m_historyPage = nullptr;
  std::unique_ptr<StationListFiles> m_ownStationListFiles;
  // The sleep timer's fade on the volume the user set.
  float m_sleepGain = 1.0F;
  bool m_appClosing = false;
  bool m_shown = false;
  // A button went down on a drag surface here; the move starts once the pointer left it.
  bool m_dragPending = false;
  QPoint m_dragFrom;
  // Spectrum and messenger line (src/visual, src/integrations).
  std::unique_ptr<TSpectrum> m_spectrum;
  SpectrumView* m_spectrumView = nullptr;
  NoMessengerWindow m_noMessenger;
  MessengerLine m_messengerLine;
  // Playback (src/playback/frmmain_playback*.cpp).
  void ConnectPlayback();
  void ApplyFlashRule();
  // The tray's stop item names what it will do.
  void ShowStopItem();
  void ShowStreamAddressBox(const std::string& address);
  std::unique_ptr<RadioPlayer> m_player;
  std::unique_ptr<StreamOpener> m_workerOpener;
  std::unique_ptr<QObject> m_playbackEvents;
  // The volume bar is being set from the library's volume, not by the user.
  bool m_volumeFromLibrary = false;
  int m_infoClicks = 0;
  // Flash playback and the desktop's media interface.
  void CreateFlashPlayer();
  void DestroyFlashPlayer();
  QWidget* m_flashHost = nullptr;
  std::function<void()> m_mprisListener;
  // Declared after the tables and the controls' owner: destroyed before the tables it observes.
  std::unique_ptr<CataloguePages> m_pages;
  std::unique_ptr<ClickReporter> m_clicks;
};

}  // namespace mv
