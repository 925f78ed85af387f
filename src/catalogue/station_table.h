#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "catalogue/station_fields.h"
#include "catalogue/station_record.h"
#include "catalogue/station_rows.h"
#include "catalogue/table_observer.h"

namespace mv {

class SearchIndex;

// A table operation that cannot be done: closed or empty table, read-only table, unknown field,
// a missing integer read as an integer. The message starts with the table's name and a colon.
class TableError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A field's value as read: missing, an integer, or text (code page 1254 bytes; raw scrambled
// bytes for URL and WEB).
using FieldValue = std::variant<std::monostate, std::int32_t, std::string>;

enum class TableAccess { kReadOnly, kEditable };
enum class EditState { kBrowse, kInsert, kEdit };

// An in-memory table of station records with a current row. Rows stay in storage order; a
// closed table holds no rows. The row filter shows only listed row numbers, in storage order.
class StationTable {
 public:
  StationTable(std::string name, const StationShape& shape, TableAccess access);
  ~StationTable();
  StationTable(const StationTable&) = delete;
  StationTable& operator=(const StationTable&) = delete;

  const std::string& name() const { return m_name; }
  const StationShape& shape() const { return m_rows->shape(); }
  bool isReadOnly() const { return m_access == TableAccess::kReadOnly; }

  // Opening an open table does nothing. Closing drops every row, the pending row and the filter.
  void open();
  void close();
  bool isOpen() const { return m_open; }
  // No visible row (also when closed).
  bool isEmpty() const { return visibleCount() == 0; }

  // Visible rows: every row, or the listed ones while the filter is on.
  int visibleCount() const;
  // The storage row number of a visible position.
  int visibleRow(int position) const;
  // Every stored row in storage order, whatever the filter; for views, the search and saving.
  const StationRows& rows() const { return *m_rows; }
  // The same rows for a reader on another thread: the table never changes rows it has handed
  // out while someone holds them (it edits a copy, or replaces them), so they stay as they are.
  std::shared_ptr<const StationRows> sharedRows() const { return m_rows; }

  void first();
  void next();
  // True after next() ran past the last visible row, and on an empty or closed table.
  bool eof() const { return m_eof; }
  // The visible position of the current row, -1 when there is none.
  int currentPosition() const { return m_current; }
  // Makes a visible position current (a view's selection); posts a pending row first.
  void setCurrentPosition(int position);

  // The current row's field by name (letter case of A to Z ignored); the pending row while
  // appending or editing. Throws TableError for an unknown name or a closed table.
  FieldValue value(std::string_view field) const;
  // Missing reads as the empty text; an integer field reads as its decimal digits.
  std::string text(std::string_view field) const;
  std::string textUtf8(std::string_view field) const;
  // Throws TableError when the value is missing or is not a number.
  std::int32_t integer(std::string_view field) const;

  EditState state() const { return m_state; }
  // A new pending row with every field missing; added at the end by post().
  void append();
  // The current row becomes the pending row (on an empty table: append()).
  void edit();
  // Texts keep their first `width` characters up to the first zero byte; the scrambled
  // addresses keep every byte, up to kAddressWidth. An integer assigned to a text field stores its
  // digits; a text assigned to an integer field must be a number.
  void setText(std::string_view field, std::string_view bytes);
  void setTextUtf8(std::string_view field, std::string_view utf8);
  void setInteger(std::string_view field, std::int32_t value);
  void setMissing(std::string_view field);
  // Stores the pending row; does nothing when there is none.
  void post();
  void cancel();
  void deleteCurrent();

  // Replaces every row and opens the table; the first visible row becomes current. The loading
  // path, allowed on the read-only catalogue too.
  void replaceRows(StationRows rows);

  // Shows only the listed storage row numbers (sorted, duplicates dropped); the first of them
  // becomes current. Clearing shows every row again with the first current.
  void setRowFilter(std::vector<int> rows);
  void clearRowFilter();
  bool isFiltered() const { return m_filtered; }

  void addObserver(TableObserver* observer);
  void removeObserver(TableObserver* observer);
  // While detached (calls nest) the observers hear nothing row by row; re-attaching tells them
  // the table was reset.
  void detachViews();
  void attachViews();

  // The search's folded copy of the rows, built on first use after a change.
  const SearchIndex& searchIndex() const;
  // Grows with every change of the stored rows, so a copy made from them can tell it is stale.
  std::uint64_t revision() const { return m_revision; }

 private:
  void requireOpen() const;
  void requireEditable() const;
  [[noreturn]] void fail(const std::string& message) const;
  StationField fieldByName(std::string_view name) const;
  void checkBrowseMode();
  void rowsChanged();
  // The stored rows to change in place: a copy first while sharedRows() are held.
  StationRows& writableRows();
  void moveCurrent(int position);
  template <typename Call>
  void notify(Call call);

  std::string m_name;
  TableAccess m_access;
  std::shared_ptr<StationRows> m_rows;
  bool m_open = false;
  int m_current = -1;
  bool m_eof = true;
  EditState m_state = EditState::kBrowse;
  StationRecord m_pending;
  bool m_filtered = false;
  std::vector<int> m_filter;
  std::vector<TableObserver*> m_observers;
  int m_detached = 0;
  mutable std::unique_ptr<SearchIndex> m_searchIndex;
  std::uint64_t m_revision = 0;
};

// RAII detach: detaches the views for its scope, also when an exception leaves it.
class DetachedViews {
 public:
  explicit DetachedViews(StationTable& table) : m_table(table) { m_table.detachViews(); }
  ~DetachedViews() { m_table.attachViews(); }
  DetachedViews(const DetachedViews&) = delete;
  DetachedViews& operator=(const DetachedViews&) = delete;

 private:
  StationTable& m_table;
};

// The catalogue: read-only, URL 62 wide in the format.
std::unique_ptr<StationTable> MakeCatalogueTable(std::string name = "QRadyolar");
// The favourites: editable, URL 60 wide in the format.
std::unique_ptr<StationTable> MakeFavouritesTable(std::string name = "QFavorilerim");

}  // namespace mv
