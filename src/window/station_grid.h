#pragma once

class QPoint;
class QRect;
class QTableView;

namespace mv {

class StationModel;

// Sets a table view up as a station view over `model`: the four columns with their widths and
// alignment, read-only rows selected whole, sorting by a header click (in the view only, not
// saved), movable and resizable columns, the header and row fonts and colours, and no text in an
// empty view. The view's current row and the table's current row follow each other both ways.
void SetUpStationGrid(QTableView& view, StationModel& model);

// Places a set-up station view in `place`, as high as whole rows fit in it: a row cut at the
// bottom, just above the links, reads as the list's end.
void PlaceWithWholeRows(QTableView& view, const QRect& place);

// The view row under a point of the view's viewport that holds a data cell, or -1 (header, the
// empty area below the rows, anywhere else).
int DataRowAt(const QTableView& view, const QPoint& viewportPoint);

}  // namespace mv
