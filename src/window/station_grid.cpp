/*
 * Turns a plain table view into a station list and ties its selection to the table's current row.
 * A row picked in the view goes through the model to a table position, and a change of the table's
 * current row comes back as a view row to select. PlaceWithWholeRows counts on the fixed row
 * height that SetUpStationGrid sets, so the setup comes first.
 */
#include "window/station_grid.h"

#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QPalette>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolTip>
#include <algorithm>
#include <array>

#include "window/station_model.h"

namespace mv {
namespace {

QFont StationFont() {
  QFont font(QStringLiteral("Tahoma"));
  font.setPointSize(8);
  font.setBold(true);
  return font;
}

// Cells draw as the style does, a text too long for its column ending with "…"; hovering such a
// cell shows the whole text, and the row's own tip where it has one.
class ElidedCellTips final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override {
    if (event->type() != QEvent::ToolTip) {
      return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    QStyleOptionViewItem cell = option;
    // Fills in the cell's text and font, which the measuring below needs.
    initStyleOption(&cell, index);
    const QStyle* style = view->style();
    // The same margin the common Qt style leaves on each side of an item's text. With a text area
    // 100 wide and a focus margin of 2, it is 3 and the room 94, so a text 95 wide gets a tip and
    // one 94 wide does not.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, &cell, view) + 1;
    const int room = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, view).width() -
                     2 * margin;
    // The whole text of a cut one, and what the row's own tip says (a failing station).
    QStringList tip;
    if (cell.fontMetrics.horizontalAdvance(cell.text) > room) tip << cell.text;
    if (const QString own = index.data(Qt::ToolTipRole).toString(); !own.isEmpty()) tip << own;
    if (!tip.isEmpty()) {
      QToolTip::showText(event->globalPos(), tip.join(QLatin1Char('\n')), view);
    } else {
      // Otherwise the tip of the cell hovered before could stay up over this one.
      QToolTip::hideText();
    }
    return true;
  }
};

void FollowEachOther(QTableView& view, StationModel& model) {
  QItemSelectionModel* selection = view.selectionModel();
  // View to table: the row the user chose becomes the table's current row.
  QObject::connect(selection, &QItemSelectionModel::currentRowChanged, &model,
                   [&model](const QModelIndex& current) {
                     // Clearing the selection below reports an invalid current row; it must not
                     // move the table.
                     if (!current.isValid() || !model.table().isOpen()) return;
                     // View rows follow the sort order, table positions do not: if row 0 shows
                     // position 7, the table is set to 7.
                     model.table().setCurrentPosition(model.positionOfRow(current.row()));
                   });
  // Table to view: the table's current row is shown selected and scrolled into sight.
  QObject::connect(&model, &StationModel::currentRowChanged, &view, [&view, &model](int row) {
    QItemSelectionModel* rows = view.selectionModel();
    if (row < 0) {
      rows->clear();
      return;
    }
    QModelIndex index = model.index(row, 0);
    // Ends the echo of a pick made in the view, and spares a needless scroll. A row can be current
    // without being selected, so both are asked.
    if (rows->currentIndex().row() == row && rows->isRowSelected(row)) return;
    rows->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view.scrollTo(index);
  });
}

}  // namespace

void SetUpStationGrid(QTableView& view, StationModel& model) {
  // Comes first: the view makes its selection model here, and the header gets the sections that
  // are sized below.
  view.setModel(&model);
  view.setEditTriggers(QAbstractItemView::NoEditTriggers);
  view.setSelectionBehavior(QAbstractItemView::SelectRows);
  view.setSelectionMode(QAbstractItemView::SingleSelection);
  view.setTabKeyNavigation(false);
  view.setWordWrap(false);
  view.setTextElideMode(Qt::ElideRight);
  // A view does not own its delegate; as the parent it still deletes this one.
  view.setItemDelegate(new ElidedCellTips(&view));
  view.setCornerButtonEnabled(false);

  QHeaderView* header = view.horizontalHeader();
  header->setSectionsMovable(true);
  header->setSectionResizeMode(QHeaderView::Interactive);
  header->setHighlightSections(false);
  header->setStretchLastSection(false);
  for (int column = 0; column < static_cast<int>(kStationColumns.size()); ++column) {
    header->resizeSection(column, kStationColumns[static_cast<std::size_t>(column)].width);
  }
  // Start unsorted, in storage order; a header click sorts the view.
  header->setSortIndicator(-1, Qt::AscendingOrder);
  // Turning sorting on sorts at once by the header's indicator, so the indicator has to be cleared
  // before this.
  view.setSortingEnabled(true);

  QFont font = StationFont();
  view.setFont(font);
  header->setFont(font);
  QPalette headerPalette = header->palette();
  headerPalette.setColor(QPalette::ButtonText, QColor(27, 88, 156));
  headerPalette.setColor(QPalette::WindowText, QColor(27, 88, 156));
  header->setPalette(headerPalette);
  QPalette rowPalette = view.palette();
  rowPalette.setColor(QPalette::Text, Qt::black);
  view.setPalette(rowPalette);

  QHeaderView* rows = view.verticalHeader();
  rows->setVisible(false);
  rows->setSectionResizeMode(QHeaderView::Fixed);
  // Measured after the font is set, or the height would fit the old font.
  rows->setDefaultSectionSize(view.fontMetrics().height() + 4);

  FollowEachOther(view, model);
}

void PlaceWithWholeRows(QTableView& view, const QRect& place) {
  const int row = view.verticalHeader()->defaultSectionSize();
  const int chrome = 2 * view.frameWidth() + view.horizontalHeader()->sizeHint().height();
  // At least one row, even if it then overruns the place. With a height of 200, a chrome of 26 and
  // rows of 18, 174 / 18 gives 9 rows and a view 188 high.
  const int rows = std::max(1, (place.height() - chrome) / row);
  view.setGeometry(place.x(), place.y(), place.width(), chrome + rows * row);
}

int DataRowAt(const QTableView& view, const QPoint& viewportPoint) {
  // The result is a row in the view's present order; the model's positionOfRow turns it into a
  // table position.
  QModelIndex index = view.indexAt(viewportPoint);
  return index.isValid() ? index.row() : -1;
}

}  // namespace mv
