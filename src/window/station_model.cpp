/*
 * Presents a StationTable to Qt views, translating between view rows and the table's visible
 * positions. Unsorted, the two are equal; sorted, m_order and its inverse m_rowOf hold the
 * mapping, which rebuildOrder remakes on each sort and reset. Reads go from row to position to the
 * table's bytes, which are converted from code page 1254. Table notifications come in pairs around
 * a change and become the matching begin and end calls, so each first half needs its second.
 */
#include "window/station_model.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <numeric>

#include "lang/cp1254.h"

namespace mv {
namespace {

// Turkish alphabetical order without regard to case, numbers by their value ("Radyo 2" before
// "Radyo 10"). One sort key per text keeps a sort of 100,000 names to one collation each.
std::vector<int> RankInTurkish(const std::vector<std::string_view>& texts) {
  QCollator collator(QLocale(QLocale::Turkish, QLocale::Turkey));
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  collator.setNumericMode(true);
  std::vector<QCollatorSortKey> keys;
  keys.reserve(texts.size());
  for (std::string_view text : texts) {
    keys.push_back(collator.sortKey(QString::fromStdString(Cp1254ToUtf8(text))));
  }
  // Indexes are sorted instead of the keys, so each rank can be written back at its text's own
  // place.
  std::vector<std::size_t> order(texts.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return keys[a].compare(keys[b]) < 0; });
  std::vector<int> ranks(texts.size());
  int rank = 0;
  for (std::size_t i = 0; i < order.size(); ++i) {
    // Equal keys share a rank, so texts differing in case alone tie: "Radyo 10", "Radyo 2", "radyo
    // 2" get 1, 0, 0.
    if (i > 0 && keys[order[i - 1]].compare(keys[order[i]]) != 0) ++rank;
    ranks[order[i]] = rank;
  }
  return ranks;
}

}  // namespace

StationModel::StationModel(StationTable& table, QObject* parent)
    : QAbstractTableModel(parent), m_table(table), m_sorter(RankInTurkish) {
  for (const StationColumn& column : kStationColumns) {
    m_captions.append(QString::fromUtf8(column.caption));
  }
  // The table holds a pointer to this model until the destructor removes it, so the table must
  // outlive the model.
  m_table.addObserver(this);
}

StationModel::~StationModel() {
  m_table.removeObserver(this);
}

bool StationModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                                 int role) {
  if (orientation != Qt::Horizontal || section < 0 || section >= m_captions.size() ||
      (role != Qt::EditRole && role != Qt::DisplayRole)) {
    return false;
  }
  m_captions[section] = value.toString();
  emit headerDataChanged(Qt::Horizontal, section, section);
  return true;
}

int StationModel::positionOfRow(int row) const {
  // While a reset runs, rowCount() is 0, so this and rowOfPosition return -1 and the stale mapping
  // is not read.
  if (row < 0 || row >= rowCount()) return -1;
  return isSorted() ? m_order[static_cast<std::size_t>(row)] : row;
}

int StationModel::rowOfPosition(int position) const {
  if (position < 0 || position >= rowCount()) return -1;
  return isSorted() ? m_rowOf[static_cast<std::size_t>(position)] : position;
}

int StationModel::rowCount(const QModelIndex& parent) const {
  // Between the two halves of a reset the table may no longer match m_order, so the model reports
  // no rows.
  return parent.isValid() || m_resetting ? 0 : m_table.visibleCount();
}

int StationModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(kStationColumns.size());
}

QVariant StationModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.column() >= columnCount()) return {};
  StationField field = kStationColumns[static_cast<std::size_t>(index.column())].field;
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(ColumnAlignment(field));
  if (role != Qt::DisplayRole) return {};
  // Three steps lead to the text: view row to visible position, visible position to the table's
  // row, then that row's field.
  int position = positionOfRow(index.row());
  if (position < 0) return {};
  std::string_view bytes = m_table.rows().text(m_table.visibleRow(position), field);
  return QString::fromStdString(Cp1254ToUtf8(bytes));
}

QVariant StationModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= m_captions.size()) return {};
  if (role == Qt::DisplayRole) return m_captions[section];
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
  return {};
}

Qt::ItemFlags StationModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void StationModel::sort(int column, Qt::SortOrder order) {
  // Column -1 passes this test and clears the sort.
  if (column >= columnCount()) return;
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  QModelIndexList before = persistentIndexList();
  std::vector<int> positions;
  positions.reserve(static_cast<std::size_t>(before.size()));
  // Persistent indexes, such as the view's selection, must stay on their station. Their positions
  // are noted under the old mapping and looked up under the new: if row 0 showed position 2, going
  // back to storage order moves its index to row 2.
  for (const QModelIndex& index : before) positions.push_back(positionOfRow(index.row()));
  m_sortColumn = column;
  m_sortOrder = order;
  rebuildOrder();
  QModelIndexList after;
  after.reserve(before.size());
  for (qsizetype i = 0; i < before.size(); ++i) {
    int row = rowOfPosition(positions[static_cast<std::size_t>(i)]);
    after.push_back(row < 0 ? QModelIndex() : index(row, before[i].column()));
  }
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
  // The table's position is unchanged but its view row may differ, so the view is told to select
  // and scroll to it.
  emit currentRowChanged(rowOfPosition(m_table.currentPosition()));
}

void StationModel::rebuildOrder() {
  m_order.clear();
  m_rowOf.clear();
  // Unsorted, both vectors stay empty and the lookups return their argument.
  if (!isSorted()) return;
  SortOrder order =
      m_sortOrder == Qt::AscendingOrder ? SortOrder::kAscending : SortOrder::kDescending;
  m_order = m_sorter.Sort(m_table, kStationColumns[static_cast<std::size_t>(m_sortColumn)].field, order);
  // Inverts the mapping: an m_order of {2, 0, 1} gives an m_rowOf of {1, 2, 0}.
  m_rowOf.assign(m_order.size(), -1);
  for (std::size_t row = 0; row < m_order.size(); ++row) {
    m_rowOf[static_cast<std::size_t>(m_order[row])] = static_cast<int>(row);
  }
}

void StationModel::tableAboutToReset() {
  beginResetModel();
  m_resetting = true;
}

void StationModel::tableReset() {
  m_resetting = false;
  // The mapping must be rebuilt, and the rows counted again, before endResetModel, since views
  // read the model as soon as it signals.
  rebuildOrder();
  endResetModel();
}

// A sorted view cannot place one new or removed row without sorting again, so those changes
// reach it as a reset; the favourites, the only table that changes row by row, are small.
void StationModel::rowAboutToBeInserted(int position) {
  if (isSorted()) {
    tableAboutToReset();
  } else {
    beginInsertRows({}, position, position);
  }
}

void StationModel::rowInserted(int /*position*/) {
  if (isSorted()) {
    tableReset();
  } else {
    endInsertRows();
  }
}

// A changed field can move the row in a sorted view, so the whole order is remade. The reset makes
// views drop their current row, hence the signal afterwards.
void StationModel::rowChanged(int position) {
  if (isSorted()) {
    tableAboutToReset();
    tableReset();
    emit currentRowChanged(rowOfPosition(m_table.currentPosition()));
    return;
  }
  // Unsorted, the position is the view row itself.
  emit dataChanged(index(position, 0), index(position, columnCount() - 1));
}

void StationModel::rowAboutToBeRemoved(int position) {
  if (isSorted()) {
    tableAboutToReset();
  } else {
    beginRemoveRows({}, position, position);
  }
}

void StationModel::rowRemoved(int /*position*/) {
  if (isSorted()) {
    tableReset();
  } else {
    endRemoveRows();
  }
}

void StationModel::currentChanged(int position) {
  // A position that has no view row, also during a reset, is reported as -1, which clears the
  // view's selection.
  emit currentRowChanged(rowOfPosition(position));
}

}  // namespace mv
