#pragma once

#include <QTimer>
#include <QWidget>
#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/audio_setup.h"
#include "app/config.h"
#include "app/current_station.h"
#include "app/program_paths.h"
#include "app/settings_rules.h"
#include "app/tray_icon_data.h"
#include "catalogue/station_table.h"
#include "integrations/messenger_line.h"
#include "integrations/mpris_player.h"
#include "lang/language_texts.h"
#include "playback/audio_library.h"
#include "playback/flash_control.h"
#include "playback/playback_window.h"
#include "playback/status_handling.h"
#include "visual/listening_clock.h"
#include "visual/osc_vis.h"

class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class QGroupBox;
class QSlider;
class QTabWidget;
class QTableView;
class QFrame;
class QComboBox;

namespace mv {

class ClickLabel;
class DropDownList;
class MessageBoxes;
class TrayShell;
class UrlOpener;
class BrowserControl;
class TfrmHakkinda;
class LinkActions;
class StationPlayer;
class SpectrumView;
class CataloguePages;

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
};

struct MainWindowSetup {
  ProgramPaths paths;
  Config config;
  std::vector<std::string> arguments;  // the command-line arguments after the program's name
};

// The main window: a borderless skinned player bar over the station pages. Its handlers are
// defined in files named after their subsystem (frmmain_*.cpp).
class TfrmMain final : public QWidget,
                       public PlaybackWindow,
                       public PlaybackLines,
                       public MprisPlayer {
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

  // -- state read by tests and by the other subsystems
  bool AppClosing() const { return m_appClosing; }
  const CurrentStation& Station() const { return m_station; }
  const std::string& LanguageName() const { return m_languageName; }
  const LanguageTexts& Texts() const { return m_texts; }
  const TrayIconData& TrayData() const { return m_trayIconData; }
  bool StayOnTop() const;
  ListeningClock& Clock() { return m_listeningClock; }
  LinkActions& Links() { return *m_links; }
  AudioHandle StreamHandle = 0;
  StationTable QRadyolar;
  StationTable QFavorilerim;

  // -- the controls, named as the window was designed
  QLabel* Image1 = nullptr;
  QLabel* lDinlemeSuresi = nullptr;
  QWidget* PaintFrame = nullptr;
  QLabel* lKbps = nullptr;
  QLabel* lmsgRadyoAdi = nullptr;
  QLabel* lmsgCalanSarki = nullptr;
  ClickLabel* sLink = nullptr;
  ClickLabel* btnSesKapali = nullptr;
  ClickLabel* btnSesAcik = nullptr;
  QSlider* sndBar = nullptr;
  ClickLabel* btnMinimize = nullptr;
  ClickLabel* btnKapat = nullptr;
  ClickLabel* lBilgi = nullptr;
  ClickLabel* lRadyoListesi = nullptr;
  QWidget* WebBrowser = nullptr;
  QTabWidget* PageControl = nullptr;
  QWidget* tabRadyolar = nullptr;
  QWidget* tabFavorilerim = nullptr;
  QWidget* tabAyarlar = nullptr;
  QFrame* pnlToolbar = nullptr;
  QLabel* lArama = nullptr;
  QLineEdit* tKriter = nullptr;
  ClickLabel* btnGuncelle = nullptr;
  QLabel* lRadyoSayisi = nullptr;
  ClickLabel* btYukari = nullptr;
  ClickLabel* iListeyiKapat = nullptr;
  QTableView* Grid = nullptr;
  ClickLabel* lFavorilerimeEkle = nullptr;
  ClickLabel* lWebSayfasi = nullptr;
  ClickLabel* lRadyoFacebookPaylas = nullptr;
  ClickLabel* lProgramFacebookPaylas = nullptr;
  QTableView* GridFavorilerim = nullptr;
  ClickLabel* lRadyoEkle = nullptr;
  ClickLabel* lFavorilerimdenCikar = nullptr;
  QGroupBox* grpRadyoEkle = nullptr;
  QLabel* lYeniRadyoAdi = nullptr;
  QLineEdit* txtYeniRadyoAdi = nullptr;
  QLabel* lYeniRadyoUrl = nullptr;
  QLineEdit* txtYeniYayinUrl = nullptr;
  QPushButton* btnYeniRadyoKaydet = nullptr;
  QPushButton* btnYeniRadyoKapat = nullptr;
  QLabel* laDilSecim = nullptr;
  DropDownList* aDilSecim = nullptr;
  QLabel* laAcilistaSonCalanRadyoyuAc = nullptr;
  DropDownList* aAcilistaSonCalanRadyoyuAc = nullptr;
  QLabel* laMSNSecim = nullptr;
  DropDownList* aMSNSecim = nullptr;
  QLabel* laUstteGoster = nullptr;
  DropDownList* aUstteGoster = nullptr;
  QLabel* laGorevCubugundaGoster = nullptr;
  DropDownList* aGorevCubugundaGoster = nullptr;
  QMenu* TrayPopup = nullptr;
  QAction* mmAc = nullptr;
  QAction* mmKapat = nullptr;
  QTimer tLevel;
  QTimer TimerKontrol;

  // -- handlers
  void btnKapatClick();
  void mmKapatClick();
  void mmAcClick();
  void btnMinimizeClick();
  void WMTrayIcon(int mouseMessage);
  void lRadyoListesiClick();
  void btYukariClick();
  void iListeyiKapatClick();
  void lBilgiClick();
  void sLinkClick();
  void lWebSayfasiClick();
  void lRadyoFacebookPaylasClick();
  void lProgramFacebookPaylasClick();
  void aDilSecimPropertiesCloseUp();
  void aAcilistaSonCalanRadyoyuAcPropertiesCloseUp();
  void aUstteGosterPropertiesCloseUp();
  void aGorevCubugundaGosterPropertiesCloseUp();
  void tLevelTimer();

  // -- playback (src/playback/frmmain_playback*.cpp)
  // Plays the current row of a station table.
  void ListedenCal(StationTable& table);
  // Forgets the opening in progress (OpeningThread), so its worker no longer acts.
  void ClearOpeningThread();
  void lKbpsClick();
  void sndBarPropertiesChange();
  void btnSesAcikClick();
  void btnSesKapaliClick();
  void TimerKontrolTimer();
  // Sets the volume bar from the library's master volume.
  void SetVolumeBarFromLibrary();
  StationPlayer& Player() { return *m_player; }
  const std::string& OpenedAddress() const { return m_openedAddress; }
  // Shows the stream address box ("Yayın URL"); tests replace the modal box.
  std::function<void(const std::string& address)> ShowAddressBox;

  // -- PlaybackWindow
  void PlaybackStatusMessage(const StatusReport& report) override;
  void SetLevelTick(bool on) override;
  void SetOpenedAddress(const std::string& address) override;
  void ShowStationName() override;
  void SaveSettings() override;
  void SetStreamInfo(const StreamInfo& info) override;
  void OpenFlash(const std::string& address) override;
  AudioHandle& CurrentStream() override { return StreamHandle; }

  // -- PlaybackLines
  void SetStationLine(const std::string& text, bool now) override;
  void SetSongLine(const std::string& text) override;
  void SetApplicationTitle(const std::string& text) override;
  void PublishNowPlaying(const std::string& station, const std::string& song) override;

  // -- spectrum, level tick and messenger line (src/visual, src/integrations)
  // Shows (publish) or withdraws the song on the messenger's now-playing line; never throws.
  void MSMCalanSarki(const std::string& station, const std::string& song,
                     const std::string& address, bool publish);
  void aMSNSecimPropertiesCloseUp();
  const TSpectrum& Spectrum() const { return *m_spectrum; }
  // Which address goes with the next publish; the slow cycle alternates them.
  bool MessengerAddressToggle = false;
  std::string MessengerAddress;
  // Playing time since the last slow cycle, in milliseconds.
  std::int32_t SlowTickElapsed = 0;

  // -- Flash playback and the desktop's media interface (src/playback/frmmain_flash.cpp,
  // src/integrations/frmmain_mpris.cpp)
  void OpenSWF_RTMP(const std::string& address);
  // The movie player; null before the window's creation and after it closed.
  FlashControl* FlashPlayer() const { return m_flashPlayer.get(); }
  MprisState PlayerState() const override;
  void RaisePlayer() override;
  void QuitPlayer() override;
  void PlayCurrent() override;
  void StopPlayback() override;
  void SetPlayerVolume(double volume) override;
  void OpenAddress(const std::string& uri) override;
  void SetChangeListener(std::function<void()> listener) override;

 signals:
  // The window asked the window manager to move it with the mouse.
  void dragStarted();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Building the controls (frmmain_layout_*.cpp).
  void CreatePlayerBar();
  void CreatePages();
  void CreateCatalogueTab();
  void CreateFavouritesTab();
  void CreateSettingsTab();
  void CreateTrayMenu();
  void ConnectHandlers();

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
  void RebuildOptionLists();
  void ApplyLanguageTexts();
  std::array<DropDownList*, kOptionCount> OptionLists() const;

  // Runs a handler; an exception that escapes it goes to the default error display.
  template <typename Handler>
  void Guarded(Handler&& handler) {
    try {
      handler();
    } catch (const std::exception& error) {
      ShowHandlerError(error.what());
    }
  }
  void ShowHandlerError(const std::string& text);

  MainWindowServices m_services;
  MainWindowSetup m_setup;
  CurrentStation m_station;
  std::string m_languageName;
  std::string m_commandLineArg;
  std::string m_nowPlayingText;
  LanguageTexts m_texts;
  OptionIndexes m_optionTags{};
  TrayIconData m_trayIconData;
  ListeningClock m_listeningClock;
  std::unique_ptr<LinkActions> m_links;
  BrowserControl* m_banner = nullptr;
  TfrmHakkinda* m_about = nullptr;
  bool m_appClosing = false;
  bool m_shown = false;
  // Spectrum and messenger line (src/visual, src/integrations).
  std::unique_ptr<TSpectrum> m_spectrum;
  SpectrumView* m_spectrumView = nullptr;
  NoMessengerWindow m_noMessenger;
  MessengerLine m_messengerLine;
  // Playback (src/playback/frmmain_playback*.cpp).
  void ConnectPlayback();
  void ApplyFlashRule();
  void ShowStreamAddressBox(const std::string& address);
  std::unique_ptr<StationPlayer> m_player;
  std::unique_ptr<StreamOpener> m_workerOpener;
  std::unique_ptr<QObject> m_playbackEvents;
  ReportedNames m_reported;
  std::string m_openedAddress;
  StreamInfo m_streamInfo;
  int m_infoClicks = 0;
  // Flash playback and the desktop's media interface.
  void CreateFlashPlayer();
  void DestroyFlashPlayer();
  // The opened address was a Flash one: its movie ends before a stream opens.
  void StopFlashMovie();
  // Plays the current station as a choice of it does.
  void ChooseCurrentStation();
  void PlayerChanged();
  std::unique_ptr<FlashControl> m_flashPlayer;
  QWidget* m_flashHost = nullptr;
  std::function<void()> m_mprisListener;
  // Declared after the tables and the controls' owner: destroyed before the tables it observes.
  std::unique_ptr<CataloguePages> m_pages;
};

}  // namespace mv
