#pragma once

#include <QComboBox>
#include <QLabel>

#include "window/click_label.h"

namespace mv {

// A fixed drop-down list that reports each closing of its open list, whether or not the choice
// changed, once the list shows the choice just made; a choice made on the closed list (arrow
// keys, the wheel) is reported the same way. Hiding the list's window hides a closed list too;
// that is no close-up.
class DropDownList final : public QComboBox {
  Q_OBJECT

 public:
  explicit DropDownList(QWidget* parent);
  void showPopup() override;
  void hidePopup() override;

 signals:
  void closedUp();

 private:
  void ReportCloseUp();

  bool m_open = false;
  bool m_closeUpPending = false;
};

}  // namespace mv
