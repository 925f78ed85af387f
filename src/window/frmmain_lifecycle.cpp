// Creation, the first show with the start-up run, and the three ways the program ends.

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QTabWidget>
#include <QThread>

#include "app/settings_record.h"
#include "app/window_geometry.h"
#include "base/file_io.h"
#include "catalogue/click_reporter.h"
#include "integrations/links.h"
#include "lang/text_util.h"
#include "playback/station_choice.h"
#include "visual/level_tick.h"
#include "window/catalogue_pages.h"
#include "window/frmmain.h"
#include "window/listening_menu.h"
#include "window/message_boxes.h"
#include "window/settings_page.h"
#include "window/skin_resources.h"
#include "window/skin_widgets.h"
#include "window/tray_icon.h"

namespace mv {

namespace {

constexpr char kApplicationTitle[] = "Melodivanta Player";

QString StyleSheet() {
  QFile file(QStringLiteral(":/skin/skin.qss"));
  file.open(QIODevice::ReadOnly);
  return QString::fromUtf8(file.readAll());
}

}  // namespace

TfrmMain::TfrmMain(MainWindowServices services, MainWindowSetup setup, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      QRadyolar("QRadyolar", CatalogueShape(), TableAccess::kReadOnly),
      QFavorilerim("QFavorilerim", FavouritesShape(), TableAccess::kEditable),
      m_services(std::move(services)),
      m_setup(std::move(setup)),
      m_listeningClock(*m_services.ticks),
      m_messengerLine(m_services.messenger ? *m_services.messenger : m_noMessenger) {
  InitSkinResources();
  setObjectName(QStringLiteral("frmMain"));
  // The taskbar shows the window's title here, so it carries the application title.
  setWindowTitle(QString::fromLatin1(kApplicationTitle));
  QIcon icon;
  for (int size : {16, 32, 48, 256}) {
    icon.addFile(QStringLiteral(":/skin/icon_%1.png").arg(size), QSize(size, size));
  }
  setWindowIcon(icon);
  setStyleSheet(StyleSheet());
  setGeometry(kDesignLeft, kDesignTop, kWindowWidth, kDesignHeight);
  m_links = std::make_unique<LinkActions>(
      LinkHosts{m_setup.config.serviceHost, m_setup.config.shareHost}, *m_services.opener);

  CreatePlayerBar();
  CreatePages();
  CreateTrayMenu();
  ConnectHandlers();
  ConnectPlayback();
  CreateCataloguePages();
  CreateListeningExtras();
  FormCreate();
}

TfrmMain::~TfrmMain() {
  FormDestroy();
}

void TfrmMain::FormCreate() {
  const QRect screenArea = QGuiApplication::primaryScreen()->geometry();
  WindowPlace place = InitialPlace(GetFileSizeByName(m_setup.paths.CatalogueFile()),
                                   screenArea.width(), screenArea.height());
  setGeometry(screenArea.x() + place.left, screenArea.y() + place.top, kWindowWidth, place.height);
  SetWindowAlpha(5);
  QCoreApplication::processEvents();

  void* mainWindowHandle = reinterpret_cast<void*>(winId());
  AudioSetupResult audio =
      SetUpAudioLibrary(*m_services.audio, m_setup.config.audioDevice, mainWindowHandle);
  if (audio != AudioSetupResult::kReady) {
    EndForAudio(audio);
    return;
  }

  // The volume of the last run; the start-up run sets the bar from it.
  m_services.audio->SetVolume(VolumeOfBar(m_setup.config.volume));
  ApplyRegion();
  SetUpSpectrum();
  m_trayIconData.Fill(static_cast<std::uintptr_t>(winId()), kApplicationTitle);
  CreateFlashPlayer();
  // Its intervals follow the listening clock's seconds, which a coarse timer would miss.
  tLevel.setTimerType(Qt::PreciseTimer);
  tLevel.start(kLevelTickMs);
  TimerKontrol.setInterval(25000);
  TimerKontrol.start();
}

void TfrmMain::EndForAudio(AudioSetupResult result) {
  if (result == AudioSetupResult::kWrongVersion) {
    m_services.messages->Show(nullptr, kWrongAudioVersionText, MessageBoxes::Icon::kError);
  } else {
    ShowAudioError(kNoAudioDeviceText);
  }
  m_services.endProcess(1);
}

void TfrmMain::ShowAudioError(const std::string& text) {
  m_services.messages->Show(this, AudioErrorText(text, m_services.audio->ErrorGetCode()),
                            MessageBoxes::Icon::kNone);
}

void TfrmMain::ShowHandlerError(const std::string& text) {
  m_services.messages->Show(this, text, MessageBoxes::Icon::kError);
}

void TfrmMain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Hidden, the tick rested; what it shows catches up at once.
  if (tLevel.isActive()) {
    tLevel.start(kLevelTickMs);
  }
  if (!m_shown) {
    m_shown = true;
    Guarded([this] { FormShow(); });
  }
}

void TfrmMain::FormShow() {
  m_commandLineArg = m_setup.arguments.empty() ? std::string() : m_setup.arguments.front();
  if (m_commandLineArg.find("lang=") != std::string::npos) {
    m_commandLineArg = ReplaceAll(m_commandLineArg, "lang=", "");
    m_languageName = m_commandLineArg;
    StoreLanguageInSettingsFile(m_setup.paths.SettingsFile(), m_languageName);
  }
  RunStartup();
  SetVolumeBarFromLibrary();
  MessengerAddress = m_player->Station().StationWeb;
  MessengerAddressToggle = true;
  m_stationPages->PageControl()->setCurrentIndex(0);
  raise();
  activateWindow();
}

void TfrmMain::RunStartup() {
  Readini();
  CurrentStation& station = m_player->Station();
  m_player->SetNowPlayingText(m_texts.DefaultNowPlayingText());
  m_bar->lmsgRadyoAdi()->setText(QString::fromStdString(station.StationName));
  m_player->ShowSong(m_player->NowPlayingText());
  if (station.StationWeb.empty()) {
    station.StationWeb = m_setup.config.serviceHost;
  }
  if (m_settings->aAcilistaSonCalanRadyoyuAc()->currentIndex() != kYes) {
    TimerKontrol.stop();
  } else if (!station.StationUrl.empty()) {
    // Without a stored station (the first start) nothing is opened: the lines keep the slogan.
    m_player->StopAndFree();
    m_services.streamOpener->OpenStream(station.StationUrl);
    m_services.audio->Start();
  }
  SetVolumeBarFromLibrary();
  LoadBanner();
}

void TfrmMain::btnKapatClick() {
  m_appClosing = true;
  // The window goes at once; the rest of the ending happens out of sight.
  hide();
  if (m_player->StreamPlaying()) {
    m_services.audio->Stop();
    QThread::msleep(200);
  }
  QCoreApplication::processEvents();
  QCoreApplication::quit();
  close();
}

void TfrmMain::mmKapatClick() {
  m_appClosing = true;
  hide();
  m_services.tray->Delete(m_trayIconData);
  QThread::msleep(100);
  QCoreApplication::processEvents();
  QCoreApplication::quit();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
  Guarded([this] {
    FormCloseQuery();
    FormClose();
  });
  event->accept();
}

void TfrmMain::FormCloseQuery() {
  m_player->StopAndFree();
}

void TfrmMain::FormClose() {
  MSMCalanSarki("", "", "", false);
  DestroyFlashPlayer();
  // Nothing is saved here: every change was written when it was made.
  QRadyolar.close();
  QFavorilerim.close();
  QCoreApplication::processEvents();
  QCoreApplication::quit();
}

void TfrmMain::FormDestroy() {
  // No worker or stream handler may wait for the window while the library ends its threads.
  m_player->Close();
  m_services.audio->Free();
  m_services.tray->Delete(m_trayIconData);
}

}  // namespace mv
