#include "window/station_model.h"

#include <malloc.h>

#include <QBrush>
#include <QColor>
#include <QMetaObject>
#include <QPixmap>
#include <algorithm>
#include <exception>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>

#include "base/log.h"
#include "catalogue/logo_cache.h"
#include "lang/cp1254.h"
#include "window/logo_pictures.h"

namespace mv {
namespace {

// Up to this many rows are ordered on the window's thread, in a few milliseconds: the
// favourites, whose view must follow an added row at once, and small catalogues.
constexpr int kRowsOrderedAtOnce = 10000;
// The text of a station the directory found failing.
constexpr QColor kFailingText{140, 140, 140};

}  // namespace

// One worker ordering the rows by a field, for the rows as they were at `revision`.
struct StationModel::SortJob {
  StationField field;
  std::uint64_t revision;
  std::jthread thread;
};

StationModel::StationModel(StationTable& table, QObject* parent)
    : QAbstractTableModel(parent), m_table(table) {
  for (const StationColumn& column : kStationColumns) {
    m_captions.append(QString::fromUtf8(column.caption));
  }
  m_table.addObserver(this);
}

StationModel::~StationModel() {
  // Each worker ends at its next look at its stop token; what it posts is dropped with this
  // object.
  stopSortJobs();
  m_jobs.clear();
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
  if (row < 0 || row >= rowCount()) return -1;
  return m_mapped ? m_order[static_cast<std::size_t>(row)] : row;
}

int StationModel::rowOfPosition(int position) const {
  if (position < 0 || position >= rowCount()) return -1;
  return m_mapped ? m_rowOf[static_cast<std::size_t>(position)] : position;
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
  if (role != Qt::DisplayRole && role != Qt::DecorationRole && role != Qt::ForegroundRole &&
      role != Qt::ToolTipRole) {
    return {};
  }
  int position = positionOfRow(index.row());
  if (position < 0) return {};
  const StationRows& rows = m_table.rows();
  const int row = m_table.visibleRow(position);
  switch (role) {
    case Qt::DecorationRole:
      if (field != StationField::kRadyoAdi || m_pictures == nullptr) return {};
      return m_pictures->RowPicture(LogoAddressOf(rows, row).value_or(""));
    case Qt::ForegroundRole:
      return FailedLastCheck(rows, row) ? QVariant(QBrush(kFailingText)) : QVariant();
    case Qt::ToolTipRole:
      return FailedLastCheck(rows, row) ? QVariant(QString::fromUtf8(kFailingStationTip))
                                        : QVariant();
    default:
      return QString::fromStdString(Cp1254ToUtf8(rows.text(row, field)));
  }
}

void StationModel::ShowLogos(LogoPictures& pictures) {
  m_pictures = &pictures;
  // A logo that came repaints the names; a view redraws only the rows it shows.
  connect(&pictures, &LogoPictures::pictureReady, this, [this] {
    if (rowCount() > 0) {
      emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DecorationRole});
    }
  });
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
  if (column >= columnCount()) return;
  m_sortColumn = column;
  m_sortOrder = order;
  if (isSorted()) {
    prepareSortedOrder();
    // A worker's order is shown once it is made.
    if (!haveSortedOrder()) return;
  } else {
    stopSortJobs();
  }
  showSortedOrder();
}

StationField StationModel::sortField() const {
  return kStationColumns[static_cast<std::size_t>(m_sortColumn)].field;
}

SortOrder StationModel::sortDirection() const {
  return m_sortOrder == Qt::AscendingOrder ? SortOrder::kAscending : SortOrder::kDescending;
}

bool StationModel::haveSortedOrder() const {
  return isSorted() && m_shown.order && m_shown.order->field() == sortField() &&
         m_shown.revision == m_table.revision();
}

void StationModel::prepareSortedOrder() {
  if (haveSortedOrder()) return;
  if (m_table.rows().size() > kRowsOrderedAtOnce) {
    startSortJob(sortField());
    return;
  }
  stopSortJobs();
  m_shown.order =
      std::make_shared<const FieldOrder>(*FieldOrder::Build(m_table.rows(), sortField()));
  m_shown.revision = m_table.revision();
}

void StationModel::startSortJob(StationField field) {
  for (const auto& job : m_jobs) {
    if (job->field == field && job->revision == m_table.revision() &&
        !job->thread.get_stop_token().stop_requested()) {
      return;
    }
  }
  stopSortJobs();
  auto job = std::make_unique<SortJob>(SortJob{field, m_table.revision(), {}});
  SortJob* run = job.get();
  // The worker's end reaches this thread as a queued call, so after the job is listed below.
  run->thread =
      std::jthread([this, run, field, rows = m_table.sharedRows()](std::stop_token stop) mutable {
        std::shared_ptr<const FieldOrder> order;
        try {
          if (std::optional<FieldOrder> built = FieldOrder::Build(*rows, field, stop)) {
            order = std::make_shared<const FieldOrder>(std::move(*built));
          }
        } catch (const std::exception& error) {
          LogError("catalogue", std::string("the stations cannot be sorted: ") + error.what());
        }
        // glibc keeps what a sort of many rows freed in this thread's arena, tens of megabytes
        // the process would hold from then on; give it back.
        malloc_trim(0);
        // The rows are let go on the window's thread, which may change them next.
        QMetaObject::invokeMethod(
            this,
            [this, run, order = std::move(order), rows = std::move(rows)]() mutable {
              rows.reset();
              finishSortJob(run, std::move(order));
            },
            Qt::QueuedConnection);
      });
  m_jobs.push_back(std::move(job));
}

void StationModel::finishSortJob(SortJob* job, std::shared_ptr<const FieldOrder> order) {
  auto listed = std::find_if(m_jobs.begin(), m_jobs.end(),
                             [job](const auto& listedJob) { return listedJob.get() == job; });
  if (listed == m_jobs.end()) return;
  const std::uint64_t revision = job->revision;
  (*listed)->thread.join();
  m_jobs.erase(listed);
  // An order for an earlier click or for rows since replaced is of no use.
  if (!order || !isSorted() || order->field() != sortField() || revision != m_table.revision()) {
    return;
  }
  m_shown.order = std::move(order);
  m_shown.revision = revision;
  stopSortJobs();
  showSortedOrder();
}

void StationModel::stopSortJobs() {
  for (const auto& job : m_jobs) job->thread.request_stop();
}

void StationModel::showSortedOrder() {
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  QModelIndexList before = persistentIndexList();
  std::vector<int> positions;
  positions.reserve(static_cast<std::size_t>(before.size()));
  for (const QModelIndex& index : before) positions.push_back(positionOfRow(index.row()));
  rebuildMapping();
  QModelIndexList after;
  after.reserve(before.size());
  for (qsizetype i = 0; i < before.size(); ++i) {
    int row = rowOfPosition(positions[static_cast<std::size_t>(i)]);
    after.push_back(row < 0 ? QModelIndex() : index(row, before[i].column()));
  }
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
  emit currentRowChanged(rowOfPosition(m_table.currentPosition()));
}

void StationModel::rebuildMapping() {
  if (m_shown.revision != m_table.revision()) m_shown.order.reset();
  if (haveSortedOrder()) m_shown.direction = sortDirection();
  m_mapped = isSorted() && m_shown.order;
  m_order.clear();
  m_rowOf.clear();
  if (!m_mapped) return;
  m_order = m_shown.order->Positions(m_table, m_shown.direction);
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
  if (isSorted()) prepareSortedOrder();
  rebuildMapping();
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
