// The window's pieces, made and placed, and their intents handed to the player: the background
// picture with the player bar and the banner strip over it, the page control with the station
// pages and the settings page, the tray menu, the listening menu, the recording dot and the
// history page. Every handler runs guarded: an exception that escapes it is shown by the
// default error display and the program goes on.

#include <QGuiApplication>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QThread>
#include <QTime>
#include <QTimer>
#include <ctime>

#include "app/window_geometry.h"
#include "base/curl_transfer.h"
#include "catalogue/catalogue_update.h"
#include "catalogue/click_reporter.h"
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
#include "window/recording_dot.h"
#include "window/settings_page.h"
#include "window/skin_region_qt.h"
#include "window/skin_widgets.h"
#include "window/station_pages.h"
#include "window/tray_icon.h"
#include "window/tray_menu.h"

namespace mv {

void TfrmMain::CreatePlayerBar() {
  Image1 = PlainLabel(this, QRect(0, 0, kWindowWidth, kDesignHeight), "Image1");
  if (QGuiApplication::platformName() == QLatin1String("wayland")) {
    setAttribute(Qt::WA_TranslucentBackground);
    Image1->setPixmap(QPixmap::fromImage(ClearedOutsideShape(SkinBackground())));
  } else {
    Image1->setPixmap(QPixmap::fromImage(SkinBackground()));
  }
  Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  m_bar = new PlayerBar(this, QString::fromStdString(m_setup.config.serviceHost));
  connect(m_bar, &PlayerBar::volumeAsked, this,
          [this](int volume) { Guarded([&] { m_player.SetVolume(volume); }); });
  connect(m_bar, &PlayerBar::volumeChosen, this, [this](int volume) {
    Guarded([&] { StoreVolume(m_setup.paths.ConfigFile(), volume); });
  });
  connect(m_bar, &PlayerBar::muteAsked, this,
          [this](bool muted) { Guarded([&] { m_player.SetMuted(muted); }); });
  m_bar->lKbps()->installEventFilter(this);
  m_bar->lKbps()->setCursor(Qt::PointingHandCursor);

  BannerStrip banner = m_services.createBanner(this);
  WebBrowser = banner.widget;
  m_banner = banner.control;
  WebBrowser->setObjectName(QStringLiteral("WebBrowser"));
  WebBrowser->setGeometry(14, 95, 398, 24);
}

void TfrmMain::CreatePages() {
  SettingsActions actions;
  actions.chooseLanguage = [this](const std::string& name) { ReadLanguageFile(name); };
  actions.store = [this] { iniYaz(); };
  actions.applyStayOnTop = [this](int index) { ApplyStayOnTop(index); };
  actions.switchMessenger = [this](bool off) { m_player.SetMessengerOn(!off); };
  actions.switchNotifications = [this](bool on) {
    // The next title already follows the choice, even when the file cannot keep it.
    m_setup.config.songNotifications = on;
    StoreSongNotifications(m_setup.paths.ConfigFile(), on);
  };
  actions.showError = [this](const std::string& text) { ShowHandlerError(text); };
  m_settings = new SettingsPage(std::move(actions));
  m_settings->ShowNotifications(m_setup.config.songNotifications);
  m_stationPages = new StationPages(this, m_settings);
}

void TfrmMain::CreateTrayMenu() {
  TrayMenuActions actions;
  actions.open = [this] { mmAcClick(); };
  actions.togglePlayback = [this] { TogglePlayback(); };
  actions.close = [this] { mmKapatClick(); };
  actions.showError = [this](const std::string& text) { ShowHandlerError(text); };
  m_trayMenu = new TrayMenu(*m_services.tray, std::move(actions), m_texts, this);
}

void TfrmMain::CreateCataloguePages() {
  CatalogueControls controls{this,
                             m_stationPages->PageControl(),
                             m_stationPages->tKriter(),
                             m_stationPages->btnGuncelle(),
                             m_stationPages->lRadyoSayisi(),
                             m_stationPages->Grid(),
                             m_stationPages->GridFavorilerim(),
                             m_stationPages->grpRadyoEkle(),
                             m_stationPages->txtYeniRadyoAdi(),
                             m_stationPages->txtYeniYayinUrl()};
  CatalogueServices services;
  services.playRow = [this](StationTable& table) { ListedenCal(table); };
  services.wait = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };
  const Config& config = m_setup.config;
  services.catalogueJob = [config, path = m_setup.paths.CatalogueFile(),
                           agent = AgentName(m_setup.paths.executable)](
                              const std::string& serviceAddress) -> CatalogueJob {
    if (config.catalogueSource == CatalogueSource::kService) {
      return [=](const TransferProgress& progress) {
        return UpdateFromService(serviceAddress, path, agent, progress);
      };
    }
    return [directory = config.directory, path,
            keys = config.scrambleKeys()](const TransferProgress& progress) {
      return UpdateFromDirectory(directory, path, keys, progress);
    };
  };
  services.timeText = [] { return CatalogueTimeText(QLocale::system(), QTime::currentTime()); };
  services.showError = [this](const std::string& text) { ShowHandlerError(text); };
  CataloguePaths paths{m_setup.paths.CatalogueFile(), m_setup.paths.FavouritesFile(),
                       config.serviceHost, config.scrambleKeys()};
  m_pages = std::make_unique<CataloguePages>(QRadyolar, QFavorilerim, controls, std::move(services),
                                             paths, m_texts);
  if (m_services.catalogueUpdater == nullptr) m_services.catalogueUpdater = m_pages.get();
  m_clicks = std::make_unique<ClickReporter>(
      [directory = config.directory] { return FindDirectoryServers(directory); },
      config.directory.agent);

  CataloguePages* pages = m_pages.get();
  connect(m_stationPages->btnGuncelle(), &ClickLabel::clicked, pages,
          &CataloguePages::btnGuncelleClick);
  connect(m_stationPages->lFavorilerimeEkle(), &ClickLabel::clicked, pages,
          &CataloguePages::lFavorilerimeEkleClick);
  connect(m_stationPages->lFavorilerimdenCikar(), &ClickLabel::clicked, pages,
          &CataloguePages::lFavorilerimdenCikarClick);
  connect(m_stationPages->lRadyoEkle(), &ClickLabel::clicked, pages,
          &CataloguePages::lRadyoEkleClick);
  connect(m_stationPages->btnYeniRadyoKaydet(), &QPushButton::clicked, pages,
          &CataloguePages::btnYeniRadyoKaydetClick);
  connect(m_stationPages->btnYeniRadyoKapat(), &QPushButton::clicked, pages,
          &CataloguePages::btnYeniRadyoKapatClick);
}

void TfrmMain::CreateListeningPieces() {
  if (m_services.stationListFiles == nullptr) {
    m_ownStationListFiles = std::make_unique<QtStationListFiles>();
    m_services.stationListFiles = m_ownStationListFiles.get();
  }
  const Config& config = m_setup.config;
  m_favouritesTransfer =
      new FavouritesTransfer({QFavorilerim, config.scrambleKeys(), m_setup.paths.FavouritesFile()},
                             m_texts, *m_services.messages, this);
  RadioPlayer& player = m_player;
  ListeningActions actions{
      [&player] { return player.Snapshot().streamPlays; },
      [&player] { return player.Snapshot().recording; },
      [this] { Guarded([this] { m_player.ToggleRecording(); }); },
      [&player] { return player.Snapshot().sleep; },
      [this](SleepChoice choice) { Guarded([&] { m_player.ChooseSleep(choice); }); },
      [this](const std::string& file, StationListFormat format) {
        m_favouritesTransfer->Export(file, format);
      },
      [this](const std::string& file) {
        if (m_favouritesTransfer->Import(file)) QFavorilerim.first();
      },
      PauseActions{[&player] { return player.Snapshot().canPause; },
                   [&player] { return player.Snapshot().state == PlayerState::kPaused; },
                   [this] { Guarded([this] { m_player.TogglePause(); }); },
                   [&player] { return player.Snapshot().behindLive; },
                   [this] { Guarded([this] { m_player.GoLive(); }); }}};
  m_listeningEntries =
      new ListeningEntries(std::move(actions), *m_services.stationListFiles, m_texts, this);
  m_listeningEntries->AddTo(m_trayMenu, this);
  m_contextMenu = new QMenu(this);
  m_contextMenu->setObjectName(QStringLiteral("PlayerBarMenu"));
  m_listeningEntries->AddTo(m_contextMenu, this);

  m_recordingDot = new RecordingDot(this);
  m_recordingDot->setObjectName(QStringLiteral("RecordingDot"));
  m_recordingDot->setGeometry(m_bar->lDinlemeSuresi()->geometry().right() + 4,
                              m_bar->lDinlemeSuresi()->geometry().center().y() - 6, 12, 12);
  m_recordingDot->SetRecording(false);
  connect(m_recordingDot, &RecordingDot::StopAsked, this,
          [this] { Guarded([this] { m_player.StopRecording(); }); });

  HistoryKeeper& history = *m_services.history;
  m_historyPage = new HistoryPage({history.History(), *m_services.opener, *m_services.messages,
                                   m_texts, config.webSearchAddress},
                                  m_stationPages->PageControl());
  m_historyPage->setObjectName(QStringLiteral("tabGecmis"));
  // Beside the favourites, before the settings.
  m_stationPages->PageControl()->insertTab(2, m_historyPage,
                                           QString::fromStdString(m_texts.Text("079")));
  history.SetChangeHandler([page = m_historyPage] { page->Refresh(); });
  m_historyPage->Refresh();
}

void TfrmMain::ConnectHandlers() {
  auto on = [this](ClickLabel* label, void (TfrmMain::*handler)()) {
    connect(label, &ClickLabel::clicked, this,
            [this, handler] { Guarded([&] { (this->*handler)(); }); });
  };
  on(m_bar->btnKapat(), &TfrmMain::btnKapatClick);
  on(m_bar->btnMinimize(), &TfrmMain::btnMinimizeClick);
  on(m_bar->lRadyoListesi(), &TfrmMain::lRadyoListesiClick);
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
  ShowAddressBox = [this](const std::string& address) { ShowStreamAddressBox(address); };

  for (QWidget* surface :
       {static_cast<QWidget*>(Image1), static_cast<QWidget*>(m_bar->lmsgRadyoAdi()),
        static_cast<QWidget*>(m_bar->lmsgCalanSarki()),
        static_cast<QWidget*>(m_stationPages->pnlToolbar()), m_bar->PaintFrame(),
        static_cast<QWidget*>(m_bar->lDinlemeSuresi())}) {
    MakeDragSurface(surface);
  }
  ConnectKeyboard();
}

}  // namespace mv
