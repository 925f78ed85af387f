// The window's pieces, made and placed, and their intents handed to the player: the background
// picture with the player bar and the banner strip over it, the page control with the station
// pages and the settings page, the tray menu, the listening menu, the recording dot and the
// history page. Every handler runs guarded: an exception that escapes it is shown by the
// default error display and the program goes on.

#include <QGuiApplication>
#include <QLocale>
#include <QMenu>
#include <QTabWidget>
#include <QTime>
#include <QTimer>
#include <ctime>

#include "app/window_geometry.h"
#include "base/curl_transfer.h"
#include "catalogue/catalogue_update.h"
#include "catalogue/click_reporter.h"
#include "catalogue/directory_countries.h"
#include "catalogue/inet_file.h"
#include "playback/recording_names.h"
#include "window/catalogue_time_text.h"
#include "window/click_label.h"
#include "window/control_makers.h"
#include "window/favourites_transfer.h"
#include "window/frmmain.h"
#include "window/history_page.h"
#include "window/listening_menu.h"
#include "window/player_bar.h"
#include "window/settings_page.h"
#include "window/skin_region_qt.h"
#include "window/skin_widgets.h"
#include "window/station_pages.h"
#include "window/station_walker.h"
#include "window/tray_icon.h"
#include "window/tray_menu.h"

namespace mv {

// Builds the window's widgets in dependent steps and wires their signals to the player.
// CreatePlayerBar comes first, because the tray menu and the listening pieces use the station
// walker, the list files and the bar made there. CreatePages makes the settings page before the
// station pages that take it, and CreateListeningPieces needs the bar, the tray menu and the
// station pages in place. ConnectHandlers reaches into the bar and the station pages, so it
// follows them too. From then on signals lead to the player, the walker or window methods.
void TfrmMain::CreatePlayerBar() {
  Image1 = PlainLabel(this, QRect(0, 0, kWindowWidth, kDesignHeight), "Image1");
  // On Wayland the shape comes from the picture itself: its pixels outside the shape are cleared,
  // and the translucent background lets them show through.
  if (QGuiApplication::platformName() == QLatin1String("wayland")) {
    setAttribute(Qt::WA_TranslucentBackground);
    Image1->setPixmap(QPixmap::fromImage(ClearedOutsideShape(SkinBackground())));
  } else {
    Image1->setPixmap(QPixmap::fromImage(SkinBackground()));
  }
  // A label centres its picture vertically by default. The window's mask is cut from the same
  // picture, so the picture has to start at the top left corner to match it.
  Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  // Without a supplied implementation the window owns one, and the services then point at it.
  // CreateTrayMenu dereferences the same pointer with no check of its own, so it relies on this
  // step.
  if (m_services.stationListFiles == nullptr) {
    m_ownStationListFiles = std::make_unique<QtStationListFiles>();
    m_services.stationListFiles = m_ownStationListFiles.get();
  }
  // The walker gets both tables and starts a station through ListedenCal, so a step plays a
  // station just as a chosen row does.
  m_steps = std::make_shared<StationWalker>(m_player, QFavorilerim, QRadyolar,
                                            [this](StationTable& table) { ListedenCal(table); });
  m_bar = new PlayerBar(this, QString::fromStdString(m_setup.config.serviceHost),
                        *m_services.stationListFiles, *m_steps, m_texts);
  // TogglePlayback guards itself, so it is connected without a wrapper.
  connect(m_bar, &PlayerBar::playStopAsked, this, &TfrmMain::TogglePlayback);
  connect(m_bar, &PlayerBar::volumeAsked, this,
          [this](int volume) { Guarded([&] { m_player.SetVolume(volume); }); });
  // Only this signal writes the volume to the configuration file; volumeAsked above changes the
  // sound and stores nothing.
  connect(m_bar, &PlayerBar::volumeChosen, this, [this](int volume) {
    Guarded([&] { StoreVolume(m_setup.paths.ConfigFile(), volume); });
  });
  connect(m_bar, &PlayerBar::muteAsked, this,
          [this](bool muted) { Guarded([&] { m_player.SetMuted(muted); }); });
  connect(m_bar, &PlayerBar::recordingStopAsked, this,
          [this] { Guarded([this] { m_player.StopRecording(); }); });
  connect(m_bar, &PlayerBar::listAsked, this,
          [this] { Guarded([this] { lRadyoListesiClick(); }); });

  BannerStrip banner = m_services.createBanner(this);
  WebBrowser = banner.widget;
  m_banner = banner.control;
  WebBrowser->setObjectName(QStringLiteral("WebBrowser"));
  // The strip covers x from 14 up to 412 (14 + 398) and y from 95 up to 119 (95 + 24).
  WebBrowser->setGeometry(14, 95, 398, 24);
}

// Null until CreatePlayerBar has run. A caller that keeps the pointer keeps the walker alive, but
// the walker's callback still refers to this window, so no step may be asked for once the window
// is gone.
std::shared_ptr<StationSteps> TfrmMain::Steps() const {
  return m_steps;
}

void TfrmMain::CreatePages() {
  SettingsActions actions;
  actions.chooseLanguage = [this](const std::string& name) { ReadLanguageFile(name); };
  actions.store = [this] { iniYaz(); };
  actions.applyStayOnTop = [this](int index) { ApplyStayOnTop(index); };
  // The page reports "off" while the player takes "on", hence the negation: off = true becomes
  // SetMessengerOn(false).
  actions.switchMessenger = [this](bool off) { m_player.SetMessengerOn(!off); };
  actions.switchNotifications = [this](bool on) {
    // The next title already follows the choice, even when the file cannot keep it.
    m_setup.config.songNotifications = on;
    StoreSongNotifications(m_setup.paths.ConfigFile(), on);
  };
  // The record and the running effect change before the file is written, so a failed write still
  // leaves this session following the choice.
  actions.switchKeepAwake = [this](bool on) {
    m_setup.config.keepAwake = on;
    if (m_services.keepAwake) m_services.keepAwake(on);
    StoreKeepAwake(m_setup.paths.ConfigFile(), on);
  };
  actions.showError = [this](const std::string& text) { ShowHandlerError(text); };
  // The directory settings are copied when the page is made, so the fetch does not read the
  // window's record. The progress callback returns false once a stop is requested, which is how
  // the transfer learns of it.
  actions.country.countries = [directory = m_setup.config.directory](std::stop_token stop) {
    return FetchDirectoryCountries(directory,
                                   [stop](long long, long long) { return !stop.stop_requested(); });
  };
  actions.country.choose = [this](const std::string& code) {
    // The next update asks for it, even when the file cannot keep it.
    m_setup.config.directory.country = code;
    Guarded([&] { StoreDirectoryCountry(m_setup.paths.ConfigFile(), code); });
  };
  // Made without a parent here; CreateStationPages hands the page on, so it has to exist before
  // that call.
  m_settings = new SettingsPage(std::move(actions));
  m_settings->ShowNotifications(m_setup.config.songNotifications);
  m_settings->ShowKeepAwake(m_setup.config.keepAwake);
  m_settings->CountryRow()->ShowCountry(m_setup.config.directory.country);
  CreateListeningSettings();
  CreateStationPages();
}

void TfrmMain::CreateTrayMenu() {
  m_trayMenu =
      new TrayMenu(*m_services.tray, *m_services.stationListFiles, *m_steps, m_texts, this);
  connect(m_trayMenu, &TrayMenu::openAsked, this, [this] { Guarded([this] { mmAcClick(); }); });
  connect(m_trayMenu, &TrayMenu::closeAsked, this, [this] { Guarded([this] { mmKapatClick(); }); });
}

void TfrmMain::CreateStationPages() {
  StationPagesServices services;
  const Config& config = m_setup.config;
  // The settings as they are when the update starts: the country may have changed since.
  services.catalogueJob = [this, path = m_setup.paths.CatalogueFile(),
                           agent = AgentName(m_setup.paths.executable)](
                              const std::string& serviceAddress) -> CatalogueJob {
    // Read by reference at the moment a job is asked for, which is how a country chosen on the
    // settings page reaches the next update.
    const Config& now = m_setup.config;
    if (now.catalogueSource == CatalogueSource::kService) {
      // Captured by copy: the address arrives as a reference and the job may run after this call
      // has returned.
      return [=](const TransferProgress& progress) {
        return UpdateFromService(serviceAddress, path, agent, progress);
      };
    }
    // The directory settings and the keys are copied as well, so a choice made during an update
    // leaves that update alone and counts from the next one.
    return [directory = now.directory, path,
            keys = now.scrambleKeys()](const TransferProgress& progress) {
      return UpdateFromDirectory(directory, path, keys, progress);
    };
  };
  services.timeText = [] { return CatalogueTimeText(QLocale::system(), QTime::currentTime()); };
  services.showError = [this](const std::string& text) { ShowHandlerError(text); };
  m_stationPages = std::make_unique<StationPages>(
      this, m_settings, StationLists{QRadyolar, QFavorilerim}, std::move(services),
      StationPagesSetup{m_setup.paths.FavouritesFile(), config.serviceHost, config.scrambleKeys()},
      m_texts);
  // ListedenCal plays the table's current row; with an empty table it only restores the station
  // record and leaves the sound alone.
  connect(m_stationPages.get(), &StationPages::playRowAsked, this,
          [this](StationTable& table) { Guarded([&] { ListedenCal(table); }); });
  // The station pages do the updating themselves unless another updater was supplied.
  // LoadStationTables calls through this pointer at start-up, so it must be set by then.
  if (m_services.catalogueUpdater == nullptr) m_services.catalogueUpdater = m_stationPages.get();
  // The server lookup is passed as a function over a copy of the directory settings.
  // SaveStartedStation later hands the reporter the code of each station that starts.
  m_clicks = std::make_unique<ClickReporter>(
      [directory = config.directory] { return FindDirectoryServers(directory); },
      config.directory.agent);
}

void TfrmMain::CreateListeningPieces() {
  const Config& config = m_setup.config;
  m_favouritesTransfer =
      new FavouritesTransfer({QFavorilerim, config.scrambleKeys(), m_setup.paths.FavouritesFile()},
                             m_texts, *m_services.messages, this);
  // Both menus carry their own entries, and wiring them through one method makes the same entry
  // act alike in each.
  ConnectEntries(m_bar->Entries());
  ConnectEntries(m_trayMenu->Entries());
  m_steps->Watch(m_stationPages->GridFavorilerim(), m_stationPages->Grid());

  HistoryKeeper& history = *m_services.history;
  m_historyPage = new HistoryPage({history.History(), *m_services.opener, *m_services.messages,
                                   m_texts, config.webSearchAddress},
                                  m_stationPages->PageControl());
  m_historyPage->setObjectName(QStringLiteral("tabGecmis"));
  // Beside the favourites, before the settings.
  m_stationPages->PageControl()->insertTab(2, m_historyPage,
                                           QString::fromStdString(m_texts.Text("079")));
  // The handler holds the bare page pointer, so it must not be called after the page is destroyed.
  history.SetChangeHandler([page = m_historyPage] { page->Refresh(); });
  // The handler reports only later changes, so what the history already holds is drawn once here.
  m_historyPage->Refresh();
}

// Expects m_steps and m_favouritesTransfer to be set before an entry is used, since the lambdas
// reach them through the window when the signal arrives.
void TfrmMain::ConnectEntries(ListeningEntries& entries) {
  connect(&entries, &ListeningEntries::playStopAsked, this, &TfrmMain::TogglePlayback);
  connect(&entries, &ListeningEntries::stopAsked, this,
          [this] { Guarded([this] { m_player.Stop(); }); });
  connect(&entries, &ListeningEntries::pauseAsked, this,
          [this] { Guarded([this] { m_player.TogglePause(); }); });
  connect(&entries, &ListeningEntries::liveAsked, this,
          [this] { Guarded([this] { m_player.GoLive(); }); });
  connect(&entries, &ListeningEntries::stepAsked, this,
          [this](StationStep step) { Guarded([&] { m_steps->Step(step); }); });
  connect(&entries, &ListeningEntries::recordAsked, this,
          [this] { Guarded([this] { m_player.ToggleRecording(); }); });
  connect(&entries, &ListeningEntries::sleepChosen, this,
          [this](SleepChoice choice) { Guarded([&] { m_player.ChooseSleep(choice); }); });
  connect(&entries, &ListeningEntries::alarmAsked, this,
          [this] { Guarded([this] { OpenAlarmDialog(); }); });
  connect(&entries, &ListeningEntries::exportChosen, this,
          [this](const std::string& file, StationListFormat format) {
            Guarded([&] { m_favouritesTransfer->Export(file, format); });
          });
  // Only a successful import moves the favourites to their first row; otherwise the current row
  // stays where it was.
  connect(&entries, &ListeningEntries::importChosen, this, [this](const std::string& file) {
    Guarded([&] {
      if (m_favouritesTransfer->Import(file)) QFavorilerim.first();
    });
  });
}

void TfrmMain::ConnectHandlers() {
  // The handler pointer is captured by value because the connection outlives this call; the inner
  // reference capture lasts only while Guarded runs.
  auto on = [this](ClickLabel* label, void (TfrmMain::*handler)()) {
    connect(label, &ClickLabel::clicked, this,
            [this, handler] { Guarded([&] { (this->*handler)(); }); });
  };
  on(m_bar->btnKapat(), &TfrmMain::btnKapatClick);
  on(m_bar->btnMinimize(), &TfrmMain::btnMinimizeClick);
  on(m_stationPages->btYukari(), &TfrmMain::btYukariClick);
  on(m_stationPages->iListeyiKapat(), &TfrmMain::iListeyiKapatClick);
  on(m_bar->lBilgi(), &TfrmMain::lBilgiClick);
  on(m_bar->sLink(), &TfrmMain::sLinkClick);
  on(m_stationPages->lWebSayfasi(), &TfrmMain::lWebSayfasiClick);
  on(m_stationPages->lRadyoFacebookPaylas(), &TfrmMain::lRadyoFacebookPaylasClick);
  on(m_stationPages->lProgramFacebookPaylas(), &TfrmMain::lProgramFacebookPaylasClick);

  connect(&tLevel, &QTimer::timeout, this, [this] { Guarded([this] { tLevelTimer(); }); });
  connect(&TimerKontrol, &QTimer::timeout, this,
          [this] { Guarded([this] { TimerKontrolTimer(); }); });

  // The casts give the braced list a single element type, without which it could not be deduced.
  for (QWidget* surface :
       {static_cast<QWidget*>(Image1), static_cast<QWidget*>(m_bar->lmsgRadyoAdi()),
        static_cast<QWidget*>(m_bar->lmsgCalanSarki()),
        static_cast<QWidget*>(m_stationPages->pnlToolbar()), m_bar->PaintFrame(),
        static_cast<QWidget*>(m_bar->lDinlemeSuresi())}) {
    // From here the window's eventFilter sees these widgets' mouse events first: a press that
    // moves far enough drags the window, a right click opens the menu, and a left click on the
    // spectrum box toggles playback.
    MakeDragSurface(surface);
  }
  ConnectKeyboard();
}

}  // namespace mv
