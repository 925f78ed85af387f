#include "fakes/fake_window_edges.h"

#include <QWidget>

namespace mv::testing {

MainWindowServices FakeWindowEdges::Services(AudioLibrary& audio) {
  MainWindowServices services;
  services.audio = &audio;
  services.messages = &messages;
  services.tray = &tray;
  services.opener = &opener;
  services.ticks = &ticks;
  services.catalogueUpdater = &updater;
  services.endProcess = [](int status) { throw ProcessEnded{status}; };
  services.createBanner = [this](QWidget* parent) {
    return BannerStrip{new QWidget(parent), &banner};
  };
  return services;
}

MainWindowSetup SetupInFolder(const std::string& folder) {
  MainWindowSetup setup;
  setup.paths = ResolveProgramPaths(folder + "/melodivanta", true, {folder, "", ""});
  return setup;
}

}  // namespace mv::testing
