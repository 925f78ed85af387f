/*
 * Writes the favourites to a station list file and merges such a file back into them. File errors
 * arrive as exceptions and end in ShowFileError, which logs them and shows a box, so none of these
 * FileErrors reaches the caller. Import works in two stages, reading and then merging, because a
 * failure means something different in each: after the first the table is untouched, after the
 * second it may already hold new stations.
 */
#include "window/favourites_transfer.h"

#include <QDir>
#include <QStandardPaths>
#include <optional>

#include "base/file_io.h"
#include "base/log.h"
#include "lang/text_util.h"

namespace mv {
namespace {

// A directory's JSON of every station of a country runs to several megabytes.
constexpr std::size_t kStationListLimit = std::size_t{64} << 20;

}  // namespace

std::string StationListFolder() {
  for (auto location : {QStandardPaths::MusicLocation, QStandardPaths::DocumentsLocation}) {
    const QString folder = QStandardPaths::writableLocation(location);
    if (!folder.isEmpty() && QDir(folder).exists()) return folder.toStdString();
  }
  return QDir::homePath().toStdString();
}

FavouritesTransfer::FavouritesTransfer(FavouritesAccess favourites, const LanguageTexts& texts,
                                       MessageBoxes& messages, QWidget* owner)
    : QObject(owner),
      m_favourites(std::move(favourites)),
      m_texts(texts),
      m_messages(messages),
      m_owner(owner) {}

void FavouritesTransfer::ShowFileError(const FileError& error) {
  LogError("listening", error.what());
  m_messages.Show(m_owner, error.what(), MessageBoxes::Icon::kError);
}

void FavouritesTransfer::Export(const std::string& file, StationListFormat format) {
  try {
    // A successful export shows no box; only a failure is told.
    WriteFileAtomically(file, ExportFavourites(m_favourites.table, m_favourites.keys, format));
  } catch (const FileError& error) {
    ShowFileError(error);
  }
}

bool FavouritesTransfer::Import(const std::string& file) {
  std::optional<std::vector<ImportedStation>> stations;
  try {
    // A file name with no known format leaves `stations` unset, which ends in the same message as
    // a list without stations.
    if (const auto format = StationListFormatOf(file)) {
      stations = ReadStationList(*format, ReadWholeFile(file, kStationListLimit));
    }
  } catch (const FileError& error) {
    ShowFileError(error);
    return false;
  }
  if (!stations || stations->empty()) {
    LogWarning("listening", "no stations in " + file);
    m_messages.Show(m_owner, m_texts.Text("086"), MessageBoxes::Icon::kError);
    return false;
  }
  try {
    const ImportCounts counts =
        ImportIntoFavourites(m_favourites.table, *stations, m_favourites.keys, m_favourites.path);
    m_messages.Show(m_owner,
                    FormatWithInteger(m_texts.Text("085"), counts.added) + "\n" +
                        FormatWithInteger(m_texts.Text("102"), counts.alreadyThere) + "\n" +
                        FormatWithInteger(m_texts.Text("103"), counts.unusable),
                    MessageBoxes::Icon::kNone);
    // The counts are shown even when nothing was added: with 0 added and 5 already there the box
    // appears and the result is false, so true means that the table has changed.
    return counts.added > 0;
  } catch (const FileError& error) {
    // Only a save of added stations fails: they stay in the table and the page shows them.
    ShowFileError(error);
    return true;
  }
}

}  // namespace mv
