#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "catalogue/station_fields.h"
#include "catalogue/station_sort.h"
#include "catalogue/station_table.h"
#include "catalogue/table_observer.h"

namespace mv {

class LogoPictures;

// The tip of a station the directory found failing at its last check.
inline constexpr char kFailingStationTip[] =
    "Radyo dizini bu yayına son denetiminde ulaşamadı: çalmayabilir.";

// A column of the station views: its field, its design caption (a language file may replace it)
// and its width in pixels.
struct StationColumn {
  StationField field;
  const char* caption;
  int width;
};

// The four columns both station views show, left to right.
inline constexpr std::array<StationColumn, 4> kStationColumns{{
    // Frekans is wide enough for its caption; the name column gives the room.
    {StationField::kRadyoAdi, "Radyo Adı", 145},
    {StationField::kFrekans, "Frekans", 60},
    {StationField::kSehir, "Bölgesi", 78},
    {StationField::kYayinTarzi, "Yayın Türü", 97},
}};

// How a column's cells are aligned: numbers to the right.
inline Qt::Alignment ColumnAlignment(StationField field) {
  return (field == StationField::kFrekans ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

// A read-only Qt table model over a StationTable. It keeps no copy of the rows: data() reads
// the row the view asks for, so a view of 100,000 rows costs only what it shows. The table's
// change notifications become the model's signals; a detached table reaches the view as one
// reset. A view's sort reorders only the model's mapping, never the table. The name column shows
// each station's logo (asked of the pictures only for the rows a view draws); a station the
// directory found failing is grey, with a tip saying so.
//
// Threads: the order of many rows by a column is made on a worker of its own from the table's
// sharedRows(), which nobody changes meanwhile; the worker touches nothing else and hands its
// order to the window's thread as a queued call. Until then the view keeps the order it showed
// (after a change of the rows, storage order), and the new order replaces it in one step. A
// later sort stops the workers of earlier ones, whose orders are then dropped: the last click's
// order is the one shown. The order last shown is kept, so a click that only turns the direction,
// and a search over the same rows, take one pass. Destroying the model stops and joins them.
class StationModel final : public QAbstractTableModel, private TableObserver {
  Q_OBJECT

 public:
  explicit StationModel(StationTable& table, QObject* parent = nullptr);
  ~StationModel() override;

  StationTable& table() const { return m_table; }
  // The name column shows the stations' logos from `pictures`, which outlive the model.
  void ShowLogos(LogoPictures& pictures);

  // The table's visible position shown in a view row, and back; -1 where there is none.
  int positionOfRow(int row) const;
  int rowOfPosition(int position) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  // A column's caption (a language file may replace it).
  bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                     int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Column -1 shows storage order again.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
  // A worker is ordering rows for a sort not yet shown.
  bool isSorting() const { return !m_jobs.empty(); }

 signals:
  // The table's current row moved to this view row (-1: none).
  void currentRowChanged(int row);

 private:
  void tableAboutToReset() override;
  void tableReset() override;
  void rowAboutToBeInserted(int position) override;
  void rowInserted(int position) override;
  void rowChanged(int position) override;
  void rowAboutToBeRemoved(int position) override;
  void rowRemoved(int position) override;
  void currentChanged(int position) override;

  struct SortJob;
  // An order of the stored rows as they were at a revision of the table, and the direction the
  // view shows it in.
  struct ShownOrder {
    std::shared_ptr<const FieldOrder> order;
    std::uint64_t revision = 0;
    SortOrder direction = SortOrder::kAscending;
  };

  bool isSorted() const { return m_sortColumn >= 0; }
  StationField sortField() const;
  SortOrder sortDirection() const;
  // The order the last sort asks for is at hand for the table's rows as they are.
  bool haveSortedOrder() const;
  // Makes that order at once when the rows are few; else starts a worker for it (or lets the
  // one already under way for it go on).
  void prepareSortedOrder();
  void startSortJob(StationField field);
  void finishSortJob(SortJob* job, std::shared_ptr<const FieldOrder> order);
  void stopSortJobs();
  // The order shown becomes the asked one where it is at hand, inside one layout change that
  // keeps the persistent indexes (the selection, the current row) on their rows.
  void showSortedOrder();
  // The view's mapping from what is shown: view row -> visible position, and its inverse.
  void rebuildMapping();

  StationTable& m_table;
  LogoPictures* m_pictures = nullptr;
  QStringList m_captions;
  int m_sortColumn = -1;
  Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
  ShownOrder m_shown;
  // While the view shows an order: view row -> visible position, and its inverse.
  bool m_mapped = false;
  std::vector<int> m_order;
  std::vector<int> m_rowOf;
  std::vector<std::unique_ptr<SortJob>> m_jobs;
  bool m_resetting = false;
};

}  // namespace mv
