#include "window/skin_widgets.h"

#include <QHelpEvent>
#include <algorithm>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QToolTip>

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

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
}

ElidedLabel::Fitted ElidedLabel::Fit() const {
  const QString whole = text();
  const QRect room = contentsRect();
  const QFontMetrics metrics = fontMetrics();
  if (!wordWrap()) {
    QString shown = metrics.elidedText(whole, Qt::ElideRight, room.width());
    return {shown, shown != whole};
  }
  const int maxLines = std::max(1, room.height() / metrics.lineSpacing());
  QTextLayout layout(whole, font());
  layout.beginLayout();
  QStringList lines;
  bool elided = false;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(room.width());
    if (static_cast<int>(lines.size()) == maxLines - 1) {
      const QString rest = whole.mid(line.textStart()).simplified();
      const QString last = metrics.elidedText(rest, Qt::ElideRight, room.width());
      elided = last != rest;
      lines << last;
      break;
    }
    lines << whole.mid(line.textStart(), line.textLength()).trimmed();
  }
  layout.endLayout();
  return {lines.join(QLatin1Char('\n')), elided};
}

QString ElidedLabel::ShownText() const {
  return Fit().text;
}

bool ElidedLabel::IsElided() const {
  return Fit().elided;
}

void ElidedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()), palette(),
                        isEnabled(), Fit().text, foregroundRole());
}

bool ElidedLabel::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    if (IsElided()) {
      QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
    } else {
      QToolTip::hideText();
    }
    return true;
  }
  return QLabel::event(event);
}

}  // namespace mv
