#pragma once

namespace mv {

// What a view learns of a station table's changes; a Qt table model maps each call onto its own
// begin/end signals. Positions count visible rows. Every method does nothing unless overridden.
class TableObserver {
 public:
  virtual ~TableObserver() = default;

  // Many rows change at once (load, search, filter, close): forget everything on the first call,
  // read everything again on the second.
  virtual void tableAboutToReset() {}
  virtual void tableReset() {}

  virtual void rowAboutToBeInserted(int /*position*/) {}
  virtual void rowInserted(int /*position*/) {}
  virtual void rowChanged(int /*position*/) {}
  virtual void rowAboutToBeRemoved(int /*position*/) {}
  virtual void rowRemoved(int /*position*/) {}

  // The current row moved; -1 when there is none.
  virtual void currentChanged(int /*position*/) {}
};

}  // namespace mv
