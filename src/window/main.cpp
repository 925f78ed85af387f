// The process entry and the composition root: the application, the player and every listener
// of it beside the main window (the window itself, the desktop's media interface, the tray tip,
// the messenger's line, the song history and the song notifications), the hidden about box and
// the message loop.

#include <QTextBrowser>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/alarm_controller.h"
#include "app/config.h"
#include "app/program_paths.h"
#include "app/scrobbling.h"
#include "app/starter_catalogue.h"
#include "app/tray_tip.h"
#include "base/file_io.h"
#include "base/log.h"
#include "base/malloc_arenas.h"
#include "catalogue/logo_cache.h"
#include "desktop/keep_awake.h"
#include "desktop/mpris_service.h"
#include "desktop/song_notifier.h"
#include "integrations/about_texts.h"
#include "integrations/history_keeper.h"
#include "integrations/messenger_line.h"
#include "integrations/mpris_player.h"
#include "integrations/song_notifier.h"
#include "integrations/wall_clock.h"
#include "playback/engine/audio_engine.h"
#include "playback/engine/hls_recorder.h"
#include "playback/flash_control_engine.h"
#include "playback/level_memory.h"
#include "playback/radio_player.h"
#include "playback/recording_names.h"
#include "playback/tick_clock.h"
#include "window/application.h"
#include "window/desktop_url_opener.h"
#include "window/display_session.h"
#include "window/frmmain.h"
#include "window/hakkinda.h"
#include "window/logo_pictures.h"
#include "window/message_boxes.h"
#include "window/player_thread.h"
#include "window/single_instance.h"
#include "window/station_faces.h"
#include "window/text_browser_control.h"
#include "window/tray_icon.h"

int main(int argc, char** argv) {
  mv::ShareMallocArenas();
  mv::IgnoreFileSizeSignal();
  // Without a desktop Qt would abort; one line says what is missing instead.
  std::optional<std::string> platform = mv::ChooseQtPlatform();
  if (!platform) {
    std::fprintf(stderr, "%s\n", mv::kNoDesktopText);
    return 1;
  }
  // Qt takes the platform as its own option, so the process's environment stays as it was.
  std::string platformOption = "-platform";
  std::vector<char*> qtArguments(argv, argv + argc);
  if (!platform->empty()) {
    qtArguments.insert(qtArguments.begin() + 1, {platformOption.data(), platform->data()});
  }
  int qtCount = static_cast<int>(qtArguments.size());
  qtArguments.push_back(nullptr);
  mv::Application app(qtCount, qtArguments.data());
  mv::LogDebug("window", "display platform " + QGuiApplication::platformName().toStdString());
  mv::QtMessageBoxes messages;
  app.SetErrorDisplay(&messages);

  mv::MainWindowSetup setup;
  setup.paths = mv::CurrentProgramPaths();
  // What Qt left of the arguments: its own options are gone.
  for (int i = 1; i < qtCount; ++i) {
    setup.arguments.emplace_back(qtArguments[static_cast<std::size_t>(i)]);
  }
  // A player already runs on this data folder: it takes the argument, and no second sound starts.
  std::unique_ptr<mv::InstanceServer> laterStarts = mv::ServeOrHandOver(
      setup.paths, setup.arguments.empty() ? std::string() : setup.arguments.front());
  if (!laterStarts) return 0;
  mv::RemoveStaleTemporaryFiles(setup.paths);
  // Before the window: its placement depends on the catalogue file.
  mv::PlaceStarterCatalogue(setup.paths);
  // A first start leaves a settings file with every key at its default, for the user to edit.
  mv::RunGuarded([&] { mv::CreateConfigFileIfMissing(setup.paths.ConfigFile()); },
                 [](const std::string& text) { mv::LogWarning("file", text); });
  setup.config = mv::LoadConfig(setup.paths.ConfigFile());

  std::unique_ptr<mv::AudioLibrary> audio = mv::CreateAudioEngine();
  mv::TrayIcon tray(QIcon(QStringLiteral(":/skin/icon_256.png")));
  mv::MonotonicTickClock ticks;
  mv::LanguageTexts texts;
  mv::DesktopUrlOpener opener(messages, texts);

  mv::LevelMemory levels(setup.paths.LevelFile());
  levels.Load();

  // The player lives on this thread; the openings and the engine post to it.
  mv::PlayerThread playerThread;
  mv::RadioPlayer player({*audio, texts, ticks, setup.config.serviceHost, playerThread.Poster(),
                          mv::RecordingFolder(mv::ProcessEnvironment()).value_or(""),
                          [](mv::RecordingEndHandler onEnd) {
                            return std::make_unique<mv::engine::HlsRecorder>(std::move(onEnd));
                          },
                          setup.config.volume, &levels});
  playerThread.Tick(player);

  mv::HistoryKeeper history(
      player, setup.paths.HistoryFile(),
      [] { return static_cast<std::int64_t>(std::time(nullptr)); },
      [&messages](const std::string& text) {
        messages.Show(nullptr, text, mv::MessageBoxes::Icon::kError);
      });
  mv::NoMessengerWindow noMessenger;
  mv::MessengerPublisher messenger(player, noMessenger, texts);

  // The stations' logos: fetched on the cache's thread, decoded and kept as pictures here.
  mv::LogoPictures logos(
      [](mv::StationLogos::Listener told) {
        return std::make_unique<mv::LogoCache>(mv::LogoCacheFolder(), std::move(told));
      },
      mv::DesktopPictureFolder());

  mv::MainWindowServices services;
  services.audio = audio.get();
  services.messages = &messages;
  services.tray = &tray;
  services.opener = &opener;
  services.ticks = &ticks;
  services.history = &history;
  // Audio that cannot run ends the program before its window is shown.
  services.endProcess = [](int status) { std::_Exit(status); };
  services.createBanner = [&opener](QWidget* parent) {
    auto* strip = new mv::TextBrowserControl(opener, parent);
    return mv::BannerStrip{strip, strip};
  };
  services.createFlash = [&setup] {
    return mv::CreateFlashControl(setup.config.audioDevice, setup.config.serviceHost);
  };

  mv::KeepAwake keepAwake(player, setup.config.keepAwake);
  services.keepAwake = [&keepAwake](bool on) { keepAwake.SetWanted(on); };
  mv::TfrmMain window(player, texts, services, setup);
  mv::TfrmHakkinda about(mv::MakeAboutTexts(setup.config.serviceHost), window.Links());
  window.SetAboutBox(&about);
  history.Load();
  mv::AlarmController alarm(
      player, *audio, ticks, [&window] { return window.FavouriteStations(); }, setup.config.alarm,
      std::time(nullptr));
  // One timer, armed for when the alarm has something to do: nothing wakes while none is set.
  QTimer alarmTick;
  alarmTick.setSingleShot(true);
  auto armAlarm = [&alarmTick, &alarm] {
    if (std::optional<int> wait = alarm.NextTickMs(std::time(nullptr))) {
      alarmTick.start(*wait);
    } else {
      alarmTick.stop();
    }
  };
  QObject::connect(&alarmTick, &QTimer::timeout, [&alarm, &armAlarm] {
    alarm.Tick(std::time(nullptr));
    armAlarm();
  });
  armAlarm();
  mv::TrayTip trayTip(
      player, window.TrayData(), [&tray](const mv::TrayIconData& data) { tray.Modify(data); },
      [&alarm, &texts] { return mv::AlarmTipText(alarm.NextRing(std::time(nullptr)), texts); });
  trayTip.Refresh();
  window.SetAlarm(&alarm, [&trayTip, &armAlarm] {
    armAlarm();
    trayTip.Refresh();
  });
  mv::SystemWallClock wallClock;
  mv::Scrobbling scrobbling(player, setup.paths.dataDir, setup.config.listenBrainzServer,
                            wallClock, playerThread.Poster());
  scrobbling.Start();
  window.SetScrobbling(&scrobbling);
  mv::DbusSongNotifier notifier;
  notifier.SetIcon(mv::ProgramNotificationIcon());
  mv::SongNotices notices(player, notifier, [&window] { return window.NoticeContext(); });
  // Without a session bus the player simply goes on.
  mv::RadioMpris mprisPlayer(
      player, setup.config.serviceHost, [&window] { window.mmAcClick(); },
      [&window] { window.btnKapatClick(); });
  mprisPlayer.SetStationSteps(window.Steps());
  mv::MprisService mpris(mprisPlayer);
  mv::StationFaces faces(player, logos, window, mprisPlayer);
  notifier.SetImageSource([&faces] { return mv::FileAddress(faces.PlayingPictureFile()); });
  laterStarts->SetReceiver(
      [&window](const std::string& argument) { window.TakeLaterStart(argument); });
  window.show();
  return app.exec();
}
