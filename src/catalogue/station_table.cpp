/*
 * Keeps a table of stations behind a current position, with one pending record for edits, an
 * optional row filter and observers that follow the changes. Positions count visible rows;
 * visibleRow() turns them into storage rows through the sorted filter list. append() or edit()
 * opens the pending record, the setters fill it, and post() stores it, which moving the current
 * position also does. Changes to single rows are announced one by one, while changes to the whole
 * table run with the views detached and end in one reset.
 */
#include "catalogue/station_table.h"

#include <algorithm>
#include <atomic>
#include <charconv>

#include "catalogue/search_index.h"
#include "lang/cp1254.h"

namespace mv {

StationTable::StationTable(std::string name, const StationShape& shape, TableAccess access)
    : m_name(std::move(name)), m_access(access), m_rows(std::make_shared<StationRows>(shape)) {}

// Defined here, where SearchIndex is a complete type, as deleting the owned index requires.
StationTable::~StationTable() = default;

template <typename Call>
void StationTable::notify(Call call) {
  // Single notices are dropped while detached; attachViews() makes up for them with a reset and
  // the current position.
  if (m_detached > 0) return;
  for (TableObserver* observer : m_observers) call(*observer);
}

void StationTable::fail(const std::string& message) const {
  // Throws in every case, so callers go on as if their check had passed, as fieldByName does when
  // it reads *field.
  throw TableError(m_name + ": " + message);
}

void StationTable::requireOpen() const {
  if (!m_open) fail("Cannot perform this operation on a closed dataset");
}

void StationTable::requireEditable() const {
  requireOpen();
  if (isReadOnly()) fail("Cannot modify a read-only dataset");
}

StationField StationTable::fieldByName(std::string_view name) const {
  std::optional<StationField> field = FindStationField(name);
  if (!field) fail("Field '" + std::string(name) + "' not found");
  return *field;
}

void StationTable::open() {
  if (m_open) return;
  DetachedViews detached(*this);
  m_open = true;
  m_current = -1;
  m_eof = true;
}

void StationTable::close() {
  DetachedViews detached(*this);
  m_open = false;
  // A new object instead of clearing the old one: anyone still sharing the old rows can go on
  // reading them. A pending edit is discarded, not posted.
  m_rows = std::make_shared<StationRows>(shape());
  m_state = EditState::kBrowse;
  m_pending.clear();
  m_filtered = false;
  m_filter.clear();
  m_current = -1;
  m_eof = true;
  rowsChanged();
}

// With the filter 1, 4, 9 and six stored rows, the first number not below 6 is at index 2, so two
// rows are visible.
int StationTable::visibleCount() const {
  if (!m_filtered) return m_rows->size();
  // The list is sorted, so the rows that exist are a prefix of it.
  return static_cast<int>(std::lower_bound(m_filter.begin(), m_filter.end(), m_rows->size()) -
                          m_filter.begin());
}

int StationTable::visibleRow(int position) const {
  return m_filtered ? m_filter[static_cast<std::size_t>(position)] : position;
}

void StationTable::moveCurrent(int position) {
  if (position == m_current) return;
  m_current = position;
  notify([&](TableObserver& o) { o.currentChanged(m_current); });
}

void StationTable::first() {
  requireOpen();
  checkBrowseMode();
  moveCurrent(isEmpty() ? -1 : 0);
  m_eof = isEmpty();
}

// On the last row the current position stays and only m_eof changes, which ends a loop over the
// table. The pending record is posted first, since storing a new row moves the current position to
// it.
void StationTable::next() {
  requireOpen();
  checkBrowseMode();
  if (m_current + 1 < visibleCount()) {
    moveCurrent(m_current + 1);
    m_eof = false;
  } else {
    m_eof = true;
  }
}

void StationTable::setCurrentPosition(int position) {
  requireOpen();
  checkBrowseMode();
  // A position out of range is ignored, though a pending edit has been posted by then.
  if (position < 0 || position >= visibleCount()) return;
  moveCurrent(position);
  m_eof = false;
}

FieldValue StationTable::value(std::string_view name) const {
  StationField field = fieldByName(name);
  requireOpen();
  bool integerField = InfoOf(field).type == FieldType::kInteger;
  // During an edit or insert the pending record answers, so a caller reads back what it has just
  // set.
  if (m_state != EditState::kBrowse) {
    if (!m_pending.has(field)) return {};
    if (integerField) return m_pending.integer(field);
    return std::string(m_pending.text(field));
  }
  if (m_current < 0) return {};
  int row = visibleRow(m_current);
  if (!m_rows->has(row, field)) return {};
  if (integerField) return m_rows->integer(row, field);
  if (!IsAddress(field)) return std::string(m_rows->text(row, field));
  // An address its file can no longer give reads as missing; the read logged why.
  std::optional<std::string> address = m_rows->address(row, field);
  if (!address) return {};
  return std::move(*address);
}

std::string StationTable::text(std::string_view field) const {
  FieldValue v = value(field);
  if (auto* number = std::get_if<std::int32_t>(&v)) return std::to_string(*number);
  if (auto* bytes = std::get_if<std::string>(&v)) return std::move(*bytes);
  return {};
}

std::string StationTable::textUtf8(std::string_view field) const {
  return Cp1254ToUtf8(text(field));
}

std::int32_t StationTable::integer(std::string_view field) const {
  FieldValue v = value(field);
  if (auto* number = std::get_if<std::int32_t>(&v)) return *number;
  auto* bytes = std::get_if<std::string>(&v);
  if (bytes == nullptr) fail("Field '" + std::string(field) + "' has no value");
  std::int32_t number = 0;
  auto [end, error] = std::from_chars(bytes->data(), bytes->data() + bytes->size(), number);
  // The whole text must be a number: "12" passes, while "12 " and the empty text fail.
  if (error != std::errc() || end != bytes->data() + bytes->size()) {
    fail("'" + Cp1254ToUtf8(*bytes) + "' is not a valid integer value");
  }
  return number;
}

void StationTable::checkBrowseMode() {
  // Despite the name this does not refuse an open edit but stores it.
  if (m_state != EditState::kBrowse) post();
}

void StationTable::append() {
  requireEditable();
  checkBrowseMode();
  m_pending.clear();
  m_state = EditState::kInsert;
}

void StationTable::edit() {
  requireEditable();
  // A second call keeps the changes made so far instead of copying the stored row over them.
  if (m_state != EditState::kBrowse) return;
  if (m_current < 0) {
    append();
    return;
  }
  m_pending = m_rows->record(visibleRow(m_current));
  m_state = EditState::kEdit;
}

void StationTable::setText(std::string_view name, std::string_view bytes) {
  StationField field = fieldByName(name);
  requireEditable();
  if (m_state == EditState::kBrowse) fail("Dataset not in edit or insert mode");
  if (InfoOf(field).type == FieldType::kText) {
    m_pending.setText(field, bytes, shape().width(field));
    return;
  }
  std::int32_t number = 0;
  auto [end, error] = std::from_chars(bytes.data(), bytes.data() + bytes.size(), number);
  // Checked before the record is touched, so a bad number leaves the old value pending.
  if (error != std::errc() || end != bytes.data() + bytes.size()) {
    fail("'" + Cp1254ToUtf8(bytes) + "' is not a valid integer value");
  }
  m_pending.setInteger(field, number);
}

void StationTable::setTextUtf8(std::string_view field, std::string_view utf8) {
  setText(field, Utf8ToCp1254(utf8));
}

void StationTable::setInteger(std::string_view name, std::int32_t value) {
  StationField field = fieldByName(name);
  if (InfoOf(field).type == FieldType::kText) {
    // A text field takes the decimal digits; setText makes the state checks itself.
    setText(name, std::to_string(value));
    return;
  }
  requireEditable();
  if (m_state == EditState::kBrowse) fail("Dataset not in edit or insert mode");
  m_pending.setInteger(field, value);
}

void StationTable::setMissing(std::string_view name) {
  StationField field = fieldByName(name);
  requireEditable();
  if (m_state == EditState::kBrowse) fail("Dataset not in edit or insert mode");
  m_pending.setMissing(field);
}

void StationTable::post() {
  requireOpen();
  EditState state = m_state;
  // Back to browsing before any observer is called: value() then reads stored rows, and a move
  // made by an observer does not post a second time.
  m_state = EditState::kBrowse;
  if (state == EditState::kEdit) {
    // m_current still names the row edit() copied, because moves and filter changes post first.
    writableRows().replace(visibleRow(m_current), m_pending);
    rowsChanged();
    notify([&](TableObserver& o) { o.rowChanged(m_current); });
  } else if (state == EditState::kInsert) {
    int position = visibleCount();
    notify([&](TableObserver& o) { o.rowAboutToBeInserted(position); });
    int row = writableRows().append(m_pending);
    // The filter list may hold numbers past the old end; the new row is shown in any case.
    if (m_filtered) {
      // With the filter 2, 7 and five stored rows, position is 1: the 7 is cut off and the new row
      // 5 added, giving 2, 5. Left in, the 7 would break the sorted order.
      m_filter.resize(static_cast<std::size_t>(position));
      m_filter.push_back(row);
    }
    rowsChanged();
    notify([&](TableObserver& o) { o.rowInserted(position); });
    moveCurrent(position);
    m_eof = false;
  }
  m_pending.clear();
}

void StationTable::cancel() {
  m_state = EditState::kBrowse;
  m_pending.clear();
}

void StationTable::deleteCurrent() {
  requireEditable();
  // Pending changes are dropped rather than posted.
  cancel();
  if (m_current < 0) fail("Cannot perform this operation on an empty dataset");
  int position = m_current;
  int row = visibleRow(position);
  notify([&](TableObserver& o) { o.rowAboutToBeRemoved(position); });
  writableRows().erase(row);
  if (m_filtered) {
    m_filter.erase(std::remove(m_filter.begin(), m_filter.end(), row), m_filter.end());
    // Rows behind the erased one move down by one: deleting row 3 turns the filter 1, 3, 4 into 1,
    // 3, which is still sorted.
    for (int& listed : m_filter) {
      if (listed > row) --listed;
    }
  }
  rowsChanged();
  notify([&](TableObserver& o) { o.rowRemoved(position); });
  // The row after the deleted one takes its place; the current position may stay the same.
  m_current = std::min(position, visibleCount() - 1);
  m_eof = isEmpty();
  // Sent directly, since moveCurrent() would stay silent when the number is unchanged although
  // another row now stands there.
  notify([&](TableObserver& o) { o.currentChanged(m_current); });
}

// Also opens the table, and works on a read-only one, as it does not ask requireEditable(). A
// filter stays on, its numbers now naming the new rows; visibleCount() leaves out those past the
// end.
void StationTable::replaceRows(StationRows rows) {
  if (!(rows.shape() == shape())) throw std::invalid_argument("rows of another table shape");
  DetachedViews detached(*this);
  m_open = true;
  m_state = EditState::kBrowse;
  m_pending.clear();
  m_rows = std::make_shared<StationRows>(std::move(rows));
  rowsChanged();
  m_current = isEmpty() ? -1 : 0;
  m_eof = isEmpty();
}

void StationTable::setRowFilter(std::vector<int> rows) {
  requireOpen();
  checkBrowseMode();
  DetachedViews detached(*this);
  // Negative numbers would index before the first row. The steps here turn 4, -1, 2, 4 into 2, 4,
  // the ascending list without repeats that visibleCount() searches.
  rows.erase(std::remove_if(rows.begin(), rows.end(), [](int row) { return row < 0; }), rows.end());
  // The search hands over a sorted list; only other callers pay for sorting.
  if (!std::is_sorted(rows.begin(), rows.end())) std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  m_filter = std::move(rows);
  m_filtered = true;
  m_current = isEmpty() ? -1 : 0;
  m_eof = isEmpty();
}

void StationTable::clearRowFilter() {
  if (m_open) checkBrowseMode();
  DetachedViews detached(*this);
  m_filtered = false;
  m_filter.clear();
  // Goes to the first row; the station that was current is not looked up again.
  m_current = isEmpty() ? -1 : 0;
  m_eof = isEmpty();
}

// The pointer is not owned, so an observer must be removed before it is destroyed.
void StationTable::addObserver(TableObserver* observer) {
  m_observers.push_back(observer);
}

void StationTable::removeObserver(TableObserver* observer) {
  m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer),
                    m_observers.end());
}

// Calls nest, and only the outermost pair reaches the observers: ApplySearch detaches around two
// filter changes that detach again, yet the views see one reset.
void StationTable::detachViews() {
  if (m_detached == 0) {
    for (TableObserver* observer : m_observers) observer->tableAboutToReset();
  }
  ++m_detached;
}

void StationTable::attachViews() {
  if (--m_detached > 0) return;
  for (TableObserver* observer : m_observers) observer->tableReset();
  // A second loop, so that all observers have reset before one hears of the current position.
  for (TableObserver* observer : m_observers) observer->currentChanged(m_current);
}

// Copies the rows first when someone else shares them, so other holders keep an unchanged set. Get
// the reference anew for each change, and call rowsChanged() afterwards.
StationRows& StationTable::writableRows() {
  if (m_rows.use_count() > 1) {
    m_rows = std::make_shared<StationRows>(*m_rows);
  } else {
    // The last other holder's reads happen before our writes: its release of the rows, which
    // the count shows, pairs with this fence.
    std::atomic_thread_fence(std::memory_order_acquire);
  }
  return *m_rows;
}

// Must follow each change of the stored rows, or searches would answer from the old ones.
void StationTable::rowsChanged() {
  m_searchIndex.reset();
  ++m_revision;
}

// Built at the first search after a change. It covers all stored rows whatever the filter, so
// filtering does not discard it; the reference lasts until the next rowsChanged().
const SearchIndex& StationTable::searchIndex() const {
  if (!m_searchIndex) m_searchIndex = std::make_unique<SearchIndex>(*m_rows);
  return *m_searchIndex;
}

// Edits are refused on this table, so its rows come in through replaceRows().
std::unique_ptr<StationTable> MakeCatalogueTable(std::string name) {
  return std::make_unique<StationTable>(std::move(name), CatalogueShape(), TableAccess::kReadOnly);
}

std::unique_ptr<StationTable> MakeFavouritesTable(std::string name) {
  return std::make_unique<StationTable>(std::move(name), FavouritesShape(), TableAccess::kEditable);
}

}  // namespace mv
