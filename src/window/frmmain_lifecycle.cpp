// Creation, the first show with the start-up run, a later start's argument, the movie player's
// life, and the three ways the program ends.

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QTabWidget>
#include <QThread>
#include <QTime>

#include "app/settings_record.h"
#include "app/window_geometry.h"
#include "base/file_io.h"
#include "catalogue/click_reporter.h"
#include "integrations/links.h"
#include "lang/text_util.h"
#include "app/tray_tip.h"
#include "playback/playlist.h"
#include "visual/level_tick.h"
#include "window/frmmain.h"
#include "window/listening_menu.h"
#include "window/message_boxes.h"
#include "window/settings_page.h"
#include "window/skin_resources.h"
#include "window/skin_widgets.h"
#include "window/station_walker.h"
#include "window/tray_icon.h"

namespace mv {

namespace {

// Hands the start-up run's opening of the last station to the player.
class PlayerStreamOpener final : public StreamOpener {
 public:
  explicit PlayerStreamOpener(RadioPlayer& player) : m_player(player) {}
  void OpenStream(const std::string& url) override { m_player.Open(url); }

 private:
  RadioPlayer& m_player;
};

QString StyleSheet() {
  QFile file(QStringLiteral(":/skin/skin.qss"));
  file.open(QIODevice::ReadOnly);
  return QString::fromUtf8(file.readAll());
}

}  // namespace

TfrmMain::TfrmMain(RadioPlayer& player, LanguageTexts& texts, MainWindowServices services,
                   MainWindowSetup setup, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      QRadyolar("QRadyolar", CatalogueShape(), TableAccess::kReadOnly),
      QFavorilerim("QFavorilerim", FavouritesShape(), TableAccess::kEditable),
      m_player(player),
      m_texts(texts),
      m_services(std::move(services)),
      m_setup(std::move(setup)),
      m_listeningClock(*m_services.ticks),
      m_receiver(player, [this](PlayerChanges changes, const PlayerSnapshot& now) {
        ShowPlayer(changes, now);
      }) {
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

  if (m_services.streamOpener == nullptr) {
    m_ownStreamOpener = std::make_unique<PlayerStreamOpener>(m_player);
    m_services.streamOpener = m_ownStreamOpener.get();
  }

  CreatePlayerBar();
  CreatePages();
  CreateTrayMenu();
  ConnectHandlers();
  CreateListeningPieces();
  m_bar->ShowPlayer(kVolumeChanged, m_player.Snapshot());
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

  // The player's volume, the last run's, holds from the first sound on.
  m_player.SetVolume(m_player.Snapshot().volume);
  ApplyRegion();
  SetUpSpectrum();
  m_trayIconData.Fill(static_cast<std::uintptr_t>(winId()), kApplicationTitle);
  CreateFlashPlayer();
  // Its intervals follow the listening clock's seconds, which a coarse timer would miss; it runs
  // once something plays.
  tLevel.setTimerType(Qt::PreciseTimer);
  tLevel.setInterval(kLevelTickMs);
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
  m_stationPages->PageControl()->setCurrentIndex(0);
  raise();
  activateWindow();
}

void TfrmMain::RunStartup() {
  CurrentStation station = Readini();
  if (station.StationWeb.empty()) {
    station.StationWeb = m_setup.config.serviceHost;
  }
  m_player.Restore(station);
  m_player.SetMessengerOn(m_settings->aMSNSecim()->currentIndex() != kNo);
  if (m_settings->aAcilistaSonCalanRadyoyuAc()->currentIndex() != kYes) {
    TimerKontrol.stop();
  } else if (!station.StationUrl.empty()) {
    // Without a stored station (the first start) nothing is opened: the lines keep the slogan.
    m_services.streamOpener->OpenStream(station.StationUrl);
  }
  LoadBanner();
}

void TfrmMain::TakeLaterStart(const std::string& argument) {
  std::string name;
  std::string address;
  ReadCommandLinePlaylist(argument, name, address);
  if (!address.empty()) {
    CurrentStation station;
    station.StationName = name;
    station.StationUrl = address;
    m_player.Play(station);
  }
  mmAcClick();
}

void TfrmMain::btnKapatClick() {
  m_appClosing = true;
  m_player.Shutdown();
  // The window goes at once; the rest of the ending happens out of sight.
  hide();
  if (m_player.StreamPlaying()) {
    m_services.audio->Stop();
    QThread::msleep(200);
  }
  QCoreApplication::processEvents();
  QCoreApplication::quit();
  close();
}

void TfrmMain::mmKapatClick() {
  m_appClosing = true;
  m_player.Shutdown();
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
  m_player.Stop();
}

void TfrmMain::FormClose() {
  m_player.WithdrawNowPlaying();
  DestroyFlashPlayer();
  // Nothing is saved here: every change was written when it was made.
  QRadyolar.close();
  QFavorilerim.close();
  QCoreApplication::processEvents();
  QCoreApplication::quit();
}

void TfrmMain::FormDestroy() {
  // No report acts while the library ends its threads.
  m_player.Shutdown();
  m_services.audio->Free();
  m_services.tray->Delete(m_trayIconData);
}

void TfrmMain::CreateFlashPlayer() {
  // The player has no picture of its own: a 1 x 1 child keeps its place on the window.
  m_flashHost = new QWidget(this);
  m_flashHost->setObjectName(QStringLiteral("Flash") +
                             QTime::currentTime().toString(QStringLiteral("HHmmsszzz")));
  m_flashHost->setGeometry(1, 1, 1, 1);
  if (m_services.createFlash) {
    m_player.SetFlash(m_services.createFlash());
  }
}

void TfrmMain::DestroyFlashPlayer() {
  m_player.SetFlash(nullptr);
  delete m_flashHost;
  m_flashHost = nullptr;
}

}  // namespace mv
