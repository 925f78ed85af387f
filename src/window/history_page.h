#pragma once

#include <QWidget>
#include <optional>
#include <string>

#include "integrations/song_history.h"
#include "integrations/url_opener.h"
#include "lang/language_texts.h"
#include "window/message_boxes.h"

class QPushButton;
class QTreeWidget;

namespace mv {

// The "Geçmiş" page: the song history newest first (time, station, title, as plain text), with
// "Kopyala" (the selected title to the clipboard), "Web'de Ara" (the selected title in the
// user's browser, through the search address of melodivanta.ini) and "Geçmişi Temizle".
class HistoryPage final : public QWidget {
  Q_OBJECT

 public:
  struct Edges {
    SongHistory& history;
    UrlOpener& opener;
    MessageBoxes& messages;
    const LanguageTexts& texts;
    std::string searchPattern;  // Config::webSearchAddress
  };

  explicit HistoryPage(Edges edges, QWidget* parent = nullptr);

  // The history changed: the list shows it again, keeping the selected entry when it is there.
  // A title added at the history's head adds one row.
  void Refresh();
  // The language changed.
  void ApplyTexts();

  QTreeWidget* List() const { return m_list; }
  QPushButton* CopyButton() const { return m_copy; }
  QPushButton* SearchButton() const { return m_search; }
  QPushButton* ClearButton() const { return m_clear; }

 private:
  // The entry of the selected row, read from the row itself: the history may have changed since
  // the list was filled.
  std::optional<HistoryEntry> Selected() const;
  // Adds the history's newest entry as the first row; false when the list is not the history
  // without it.
  bool AddNewest();
  void Fill();
  void UpdateButtons();
  void Copy();
  void Search();
  void Clear();

  Edges m_edges;
  QTreeWidget* m_list;
  QPushButton* m_copy;
  QPushButton* m_search;
  QPushButton* m_clear;
};

}  // namespace mv
