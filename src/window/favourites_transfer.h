#pragma once

#include <QObject>
#include <QWidget>
#include <string>

#include "base/file_io.h"
#include "catalogue/scrambler.h"
#include "catalogue/station_table.h"
#include "lang/language_texts.h"
#include "playback/favourites_exchange.h"
#include "window/message_boxes.h"

namespace mv {

// The favourites the export and import work on.
struct FavouritesAccess {
  StationTable& table;
  ScrambleKeys keys;
  std::string path;  // the favourites' file, saved after an import that added stations
};

// The folder the export and import dialogs open in: the user's music folder, else the
// documents folder, else the home folder (the first of them that exists).
std::string StationListFolder();

// The favourites written to a station list and read from one, with the user told how it went.
class FavouritesTransfer final : public QObject {
  Q_OBJECT

 public:
  FavouritesTransfer(FavouritesAccess favourites, const LanguageTexts& texts,
                     MessageBoxes& messages, QWidget* owner);

  // Writes the favourites to `file` as M3U or PLS; a failure is told.
  void Export(const std::string& file, StationListFormat format);
  // Adds the stations of the list `file` that are not favourites yet and tells how many were
  // added, were favourites already and could not be used; true when any was added.
  bool Import(const std::string& file);

 private:
  void ShowFileError(const FileError& error);

  FavouritesAccess m_favourites;
  const LanguageTexts& m_texts;
  MessageBoxes& m_messages;
  QWidget* m_owner;
};

}  // namespace mv
