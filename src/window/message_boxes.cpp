/*
 * Shows a text in a modal Qt box and returns once the user has closed it.
 */
#include "window/message_boxes.h"

#include <QMessageBox>

namespace mv {

void QtMessageBoxes::Show(QWidget* owner, const std::string& text, Icon icon) {
  QMessageBox box(icon == Icon::kError ? QMessageBox::Critical : QMessageBox::NoIcon,
                  QStringLiteral("Melodivanta Player"), QString::fromStdString(text),
                  QMessageBox::Ok, owner);
  // By default Qt guesses the format, and a text containing tags could be rendered as markup.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

}  // namespace mv
