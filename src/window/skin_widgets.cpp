#include "window/skin_widgets.h"

namespace mv {

DropDownList::DropDownList(QWidget* parent) : QComboBox(parent) {
  setEditable(false);
  // A pick with the mouse or the keyboard hides the list first and sets the new index after;
  // the close-up is reported once the index is set.
  connect(this, &QComboBox::activated, this, [this] {
    m_closeUpPending = true;
    ReportCloseUp();
  });
}

void DropDownList::showPopup() {
  QComboBox::showPopup();
  m_open = true;
  m_closeUpPending = false;
}

void DropDownList::hidePopup() {
  QComboBox::hidePopup();
  if (m_open) {
    m_open = false;
    m_closeUpPending = true;
    // Escape or a click outside the list picks nothing and activates nothing: report the
    // unchanged choice once the event that closed the list is done.
    QMetaObject::invokeMethod(this, [this] { ReportCloseUp(); }, Qt::QueuedConnection);
  }
}

void DropDownList::ReportCloseUp() {
  if (m_closeUpPending) {
    m_closeUpPending = false;
    emit closedUp();
  }
}

}  // namespace mv
