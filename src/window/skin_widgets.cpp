#include "window/skin_widgets.h"

namespace mv {

DropDownList::DropDownList(QWidget* parent) : QComboBox(parent) {
  setEditable(false);
}

void DropDownList::showPopup() {
  QComboBox::showPopup();
  m_open = true;
}

void DropDownList::hidePopup() {
  QComboBox::hidePopup();
  if (m_open) {
    m_open = false;
    emit closedUp();
  }
}

}  // namespace mv
