/*
 * Supplies the parts a main window is built from in a test: services backed by one set of fakes,
 * paths that resolve under a single folder, and a catalogue file with one station in that folder.
 */
#include "fakes/fake_window_edges.h"

#include <QWidget>

#include "base/file_io.h"
#include "catalogue/scrambler.h"
#include "catalogue/station_file.h"

namespace mv::testing {

// The services keep plain pointers to this object's members and to `audio`, so both must outlive
// the window that uses them.
MainWindowServices FakeWindowEdges::Services(AudioLibrary& audio) {
  MainWindowServices services;
  services.audio = &audio;
  services.messages = &messages;
  services.tray = &tray;
  services.opener = &opener;
  services.ticks = &ticks;
  services.catalogueUpdater = &updater;
  // Throwing unwinds to the test, so code after the call is skipped, as it would be after a real
  // exit.
  services.endProcess = [](int status) { throw ProcessEnded{status}; };
  // The parent owns the new widget, while the control stays this object's `banner`.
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
