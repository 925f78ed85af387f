/*
 * Shows the song history as rows of time, station and title, and keeps that list in step with the
 * history. Changes come in through Refresh, which first tries to add a single row at the top,
 * rebuilds the whole list when that does not fit, and then sets which buttons are enabled. Each
 * row carries a full entry, so copying, searching and restoring the selection read the row rather
 * than an index into the history.
 */
#include "window/history_page.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "base/file_io.h"
#include "base/log.h"

namespace mv {
namespace {

QString Qt8(const std::string& text) {
  return QString::fromStdString(text);
}

// Rows with room above the marks of Turkish capitals (Ö, İ, Ü, Ğ) and below the cedillas.
class RoomyRows final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QRect marks = QFontMetrics(option.font).boundingRect(QStringLiteral("ÖÇŞİĞÜ"));
    // The padding counts twice, above and below: marks 14 pixels high need 14 + 2 * 3 = 20, so an
    // 18-pixel row grows to 20 while a 24-pixel row stays as it is.
    size.setHeight(std::max(size.height(), marks.height() + 2 * kRowPadding));
    return size;
  }

 private:
  static constexpr int kRowPadding = 3;
};

// The widths of the time and station columns follow the rows in view and a few around them, not
// all of the history again for every title.
constexpr int kRowsMeasured = 50;

// Reverses ItemOf. AddNewest and Fill compare the result with history entries, so both functions
// must agree on which column holds what.
HistoryEntry EntryOf(const QTreeWidgetItem* item) {
  return HistoryEntry{item->data(0, Qt::UserRole).toLongLong(), item->text(1).toStdString(),
                      item->text(2).toStdString()};
}

QTreeWidgetItem* ItemOf(const HistoryEntry& entry) {
  auto* item = new QTreeWidgetItem(
      QStringList{Qt8(HistoryTimeText(entry.time)), Qt8(entry.station), Qt8(entry.title)});
  // Column 0 shows only formatted text; the raw number is kept beside it so that EntryOf gives
  // back exactly the same time.
  item->setData(0, Qt::UserRole, QVariant::fromValue<qint64>(entry.time));
  // A title the list shortens shows whole on hover.
  item->setToolTip(2, item->text(2));
  return item;
}

}  // namespace

HistoryPage::HistoryPage(Edges edges, QWidget* parent)
    : QWidget(parent),
      m_edges(std::move(edges)),
      m_list(new QTreeWidget(this)),
      m_copy(new QPushButton(this)),
      m_search(new QPushButton(this)),
      m_clear(new QPushButton(this)) {
  m_list->setColumnCount(3);
  m_list->setHeaderHidden(true);
  m_list->setRootIsDecorated(false);
  m_list->setUniformRowHeights(true);
  // The view does not take ownership of a delegate, so the list is made its parent to have it
  // deleted along with the list.
  m_list->setItemDelegate(new RoomyRows(m_list));
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  m_list->header()->setStretchLastSection(true);
  m_list->header()->setResizeContentsPrecision(kRowsMeasured);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_copy);
  buttons->addWidget(m_search);
  buttons->addStretch();
  buttons->addWidget(m_clear);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_list);
  layout->addLayout(buttons);

  connect(m_list, &QTreeWidget::itemSelectionChanged, this, &HistoryPage::UpdateButtons);
  connect(m_copy, &QPushButton::clicked, this, &HistoryPage::Copy);
  connect(m_search, &QPushButton::clicked, this, &HistoryPage::Search);
  connect(m_clear, &QPushButton::clicked, this, &HistoryPage::Clear);
  ApplyTexts();
  Refresh();
}

void HistoryPage::ApplyTexts() {
  m_copy->setText(Qt8(m_edges.texts.Text("080")));
  m_search->setText(Qt8(m_edges.texts.Text("081")));
  m_clear->setText(Qt8(m_edges.texts.Text("082")));
}

void HistoryPage::Refresh() {
  if (!AddNewest()) Fill();
  UpdateButtons();
}

bool HistoryPage::AddNewest() {
  // The history grows by one title at its head, the oldest dropped once it is full: the rest
  // of the list stays as it is, the chosen row with it.
  const std::vector<HistoryEntry>& entries = m_edges.history.Entries();
  const auto rows = static_cast<std::size_t>(m_list->topLevelItemCount());
  const bool grown =
      rows + 1 == entries.size() || (rows == entries.size() && rows == SongHistory::kCapacity);
  // The test for zero rows has to come before entries[1]: an empty list and a history of one entry
  // pass as grown (0 + 1 == 1), yet there is no second entry to read. Otherwise the old top row
  // must now be second in the history.
  if (!grown || rows == 0 || EntryOf(m_list->topLevelItem(0)) != entries[1]) return false;
  m_list->insertTopLevelItem(0, ItemOf(entries.front()));
  // The insert made it rows + 1 items, so the oldest one sits at index rows. Taking an item out of
  // the tree hands it to the caller, who must delete it.
  if (rows == entries.size()) delete m_list->takeTopLevelItem(static_cast<int>(rows));
  return true;
}

void HistoryPage::Fill() {
  // Copied out before clear() destroys the rows it is read from.
  const std::optional<HistoryEntry> before = Selected();
  m_list->clear();
  QList<QTreeWidgetItem*> items;
  QTreeWidgetItem* again = nullptr;
  for (const HistoryEntry& entry : m_edges.history.Entries()) {
    items.append(ItemOf(entry));
    // If equal entries occur more than once, the first and so the newest is selected. With nothing
    // selected before, the empty optional equals no entry and the list stays unselected.
    if (again == nullptr && before == entry) again = items.back();
  }
  m_list->addTopLevelItems(items);
  if (again != nullptr) {
    m_list->setCurrentItem(again);
  }
}

std::optional<HistoryEntry> HistoryPage::Selected() const {
  const QList<QTreeWidgetItem*> items = m_list->selectedItems();
  if (items.isEmpty()) {
    return std::nullopt;
  }
  return EntryOf(items.front());
}

void HistoryPage::UpdateButtons() {
  const bool selected = Selected().has_value();
  m_copy->setEnabled(selected);
  m_search->setEnabled(selected);
  m_clear->setEnabled(!m_edges.history.Entries().empty());
}

void HistoryPage::Copy() {
  if (const auto entry = Selected()) {
    QApplication::clipboard()->setText(Qt8(entry->title));
  }
}

void HistoryPage::Search() {
  const auto entry = Selected();
  if (!entry) {
    return;
  }
  if (auto address = WebSearchAddress(m_edges.searchPattern, entry->title)) {
    m_edges.opener.Open(*address);
  } else {
    // Only a hand-edited melodivanta.ini gets here; the log says which setting to mend.
    LogWarning("history",
               "WebSearchAddress is not an http or https address: " + m_edges.searchPattern);
  }
}

void HistoryPage::Clear() {
  try {
    m_edges.history.Clear();
  } catch (const FileError& error) {
    LogError("history", error.what());
    m_edges.messages.Show(this, error.what(), MessageBoxes::Icon::kError);
  }
  // Runs after a failure too, so that the list and buttons show whatever the history then holds.
  Refresh();
}

}  // namespace mv
