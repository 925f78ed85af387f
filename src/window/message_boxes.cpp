#include "window/message_boxes.h"

#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace mv {

namespace {

// Room the window manager's title bar takes beside the title: the icon and three buttons.
constexpr int kTitleBarButtons = 160;

}  // namespace

void QtMessageBoxes::Show(QWidget* owner, const std::string& text, Icon icon) {
  const QString title = QStringLiteral("Melodivanta Player");
  QMessageBox box(icon == Icon::kError ? QMessageBox::Critical : QMessageBox::NoIcon, title,
                  QString::fromStdString(text), QMessageBox::Ok, owner);
  box.setTextFormat(Qt::PlainText);
  // A short text would make the box so narrow that its title bar cuts the title ("Mel…yer").
  QFont bold = box.font();
  bold.setBold(true);
  const int titleWidth = QFontMetrics(bold).horizontalAdvance(title) + kTitleBarButtons;
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    grid->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
  box.exec();
}

}  // namespace mv
