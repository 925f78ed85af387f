// The process entry: the application, the main window, the hidden about box, the message loop.

#include <QTextBrowser>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/config.h"
#include "app/program_paths.h"
#include "app/starter_catalogue.h"
#include "base/file_io.h"
#include "base/log.h"
#include "desktop/mpris_service.h"
#include "desktop/song_notifier.h"
#include "integrations/about_texts.h"
#include "playback/engine/audio_engine.h"
#include "playback/engine/hls_recorder.h"
#include "playback/flash_control_engine.h"
#include "visual/tick_clock.h"
#include "window/application.h"
#include "window/desktop_url_opener.h"
#include "window/display_session.h"
#include "window/frmmain.h"
#include "window/hakkinda.h"
#include "window/message_boxes.h"
#include "window/single_instance.h"
#include "window/text_browser_control.h"
#include "window/tray_icon.h"

int main(int argc, char** argv) {
  mv::IgnoreFileSizeSignal();
  // Without a desktop Qt would abort; one line says what is missing instead.
  if (!mv::PrepareDisplay()) {
    std::fprintf(stderr, "%s\n", mv::kNoDesktopText);
    return 1;
  }
  mv::Application app(argc, argv);
  mv::LogDebug("window", "display platform " + QGuiApplication::platformName().toStdString());
  mv::QtMessageBoxes messages;
  app.SetErrorDisplay(&messages);

  mv::MainWindowSetup setup;
  setup.paths = mv::CurrentProgramPaths();
  for (int i = 1; i < argc; ++i) {
    setup.arguments.emplace_back(argv[i]);
  }
  // A player already runs on this data folder: it takes the argument, and no second sound starts.
  std::unique_ptr<mv::InstanceServer> laterStarts = mv::ServeOrHandOver(
      setup.paths, setup.arguments.empty() ? std::string() : setup.arguments.front());
  if (!laterStarts) return 0;
  mv::RemoveStaleTemporaryFiles(setup.paths);
  // Before the window: its placement depends on the catalogue file.
  mv::PlaceStarterCatalogue(setup.paths);
  setup.config = mv::LoadConfig(setup.paths.ConfigFile());

  std::unique_ptr<mv::AudioLibrary> audio = mv::CreateAudioEngine();
  mv::TrayIcon tray(QIcon(QStringLiteral(":/skin/icon_256.png")));
  mv::DesktopUrlOpener opener;
  mv::MonotonicTickClock ticks;

  mv::MainWindowServices services;
  services.audio = audio.get();
  services.messages = &messages;
  services.tray = &tray;
  services.opener = &opener;
  services.ticks = &ticks;
  // Audio that cannot run ends the program before its window is shown.
  services.endProcess = [](int status) { std::_Exit(status); };
  services.createBanner = [&opener](QWidget* parent) {
    auto* strip = new mv::TextBrowserControl(opener, parent);
    return mv::BannerStrip{strip, strip};
  };
  mv::DbusSongNotifier notifier;
  services.notifier = &notifier;
  services.createHlsRecording = [](mv::RecordingEndHandler onEnd) {
    return std::make_unique<mv::engine::HlsRecorder>(std::move(onEnd));
  };
  services.createFlash = [&setup] {
    return mv::CreateFlashControl(setup.config.audioDevice, setup.config.serviceHost);
  };

  mv::TfrmMain window(services, setup);
  mv::TfrmHakkinda about(mv::MakeAboutTexts(setup.config.serviceHost), window.Links());
  window.SetAboutBox(&about);
  // Without a session bus the player simply goes on.
  mv::MprisService mpris(window);
  laterStarts->SetReceiver([&window](const std::string& argument) { window.TakeLaterStart(argument); });
  window.show();
  return app.exec();
}
