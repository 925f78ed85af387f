/*
 * Builds a main window and its player for tests and benchmarks, with fakes around an audio library
 * that the caller supplies. Services hands the window pointers into the edges object, WiredPlayer
 * sets up the player with the listeners that need no window, and Attach adds the rest once a
 * window exists. WiredWindow runs these steps in that order. Two helpers prepare the folder such a
 * window starts from.
 */
#include "fakes/fake_window_edges.h"

#include <QWidget>

#include "base/file_io.h"
#include "catalogue/scrambler.h"
#include "catalogue/station_file.h"
#include "playback/recording_names.h"

namespace mv::testing {

MainWindowServices FakeWindowEdges::Services(AudioLibrary& audio) {
  MainWindowServices services;
  services.audio = &audio;
  services.messages = &messages;
  services.tray = &tray;
  services.opener = &opener;
  services.ticks = &ticks;
  services.catalogueUpdater = &updater;
  // Throwing leaves the calling code at once, so nothing after the process end runs, and the
  // status travels in the exception.
  services.endProcess = [](int status) { throw ProcessEnded{status}; };
  services.createBanner = [this](QWidget* parent) {
    return BannerStrip{new QWidget(parent), &banner};
  };
  return services;
}

WiredPlayer::WiredPlayer(Setup setup, MessageBoxes& messages, MessengerWindow& messengerWindow)
    : player({setup.audio, texts, setup.ticks, setup.serviceHost, thread.Poster(), setup.recordings,
              std::move(setup.createHlsRecording), setup.volume}),
      history(
          player, setup.historyPath, [] { return std::int64_t{1767225600}; },
          [&messages](const std::string& text) {
            messages.Show(nullptr, text, MessageBoxes::Icon::kError);
          }),
      messenger(player, messengerWindow, texts),
      serviceHost(setup.serviceHost),
      logos(
          [this](StationLogos::Listener told) {
            auto source = std::make_unique<FakeStationLogos>(std::move(told));
            // The pointer is kept before ownership leaves with the return, so it is valid only
            // while the pictures keep their source. logoSource is declared before logos, so its
            // null initialiser cannot overwrite this value.
            logoSource = source.get();
            return source;
          },
          (std::filesystem::path(setup.historyPath).parent_path() / "logo-pictures").string()) {
  thread.Tick(player);
}

void WiredPlayer::Attach(TfrmMain& window, SongNotifier& notifier, TrayShell& tray) {
  history.Load();
  trayTip.emplace(player, window.TrayData(), [&tray](const TrayIconData& data) { tray.Modify(data); });
  notices.emplace(player, notifier, [&window] { return window.NoticeContext(); });
  mpris.emplace(
      player, serviceHost, [&window] { window.mmAcClick(); }, [&window] { window.btnKapatClick(); });
  mpris->SetStationSteps(window.Steps());
  // Dereferences mpris, so it must come after the emplace above.
  faces.emplace(player, logos, window, *mpris);
}

namespace {

MainWindowServices WithHistory(MainWindowServices services, HistoryKeeper& history) {
  services.history = &history;
  return services;
}

}  // namespace

// Members are built in declaration order: wired takes messengerWindow, and window takes the
// player, texts and history out of wired. Moving window ahead of wired would hand it references to
// unbuilt objects.
WiredWindow::WiredWindow(AudioLibrary& audio, FakeWindowEdges& edges, MainWindowServices services,
                         const MainWindowSetup& setup, HlsRecordingFactory createHls)
    : wired({audio, edges.ticks, setup.config.serviceHost, setup.paths.HistoryFile(),
             setup.config.volume, RecordingFolder(ProcessEnvironment()).value_or(""),
             std::move(createHls)},
            edges.messages, messengerWindow),
      window(wired.player, wired.texts, WithHistory(std::move(services), wired.history), setup) {
  wired.Attach(window, notifier, edges.tray);
}

MainWindowSetup SetupInFolder(const std::string& folder) {
  MainWindowSetup setup;
  setup.paths = ResolveProgramPaths(folder + "/melodivanta", true, {folder, "", ""});
  return setup;
}

void WriteOneStationCatalogue(const std::string& folder, const std::string& name,
                              const std::string& url) {
  StationRows stations(CatalogueShape());
  StationRecord record;
  record.setInteger(StationField::kId, 1);
  record.setText(StationField::kRadyoAdi, name, 40);
  record.setText(StationField::kUrl, ScrambleText(url, ScrambleKeys{}), 62);
  record.setInteger(StationField::kDinlemeSayisi, 0);
  stations.append(record);
  WriteFileAtomically(folder + "/melodivanta.lst", BuildStationFile(stations));
}

}  // namespace mv::testing
