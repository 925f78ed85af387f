#pragma once

#include <optional>
#include <string>
#include <vector>

#include "window/listening_menu.h"

namespace mv {

// Answers the export and import dialogs with the files a test chose, and keeps their titles and
// the folders they would open in.
class FakeStationListFiles final : public StationListFiles {
 public:
  std::optional<std::string> ExportFile(QWidget*, const std::string& title,
                                        const std::string& folder) override {
    titles.push_back(title);
    folders.push_back(folder);
    return exportFile;
  }
  std::optional<std::string> ImportFile(QWidget*, const std::string& title,
                                        const std::string& folder) override {
    titles.push_back(title);
    folders.push_back(folder);
    return importFile;
  }

  std::optional<std::string> exportFile;  // nullopt: the user gave up
  std::optional<std::string> importFile;
  std::vector<std::string> titles;
  std::vector<std::string> folders;
};

}  // namespace mv
