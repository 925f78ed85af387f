/*
 * Makes a QLabel behave as a push button for the mouse, the keyboard and assistive technology,
 * with all three ending in clicked(). A press key first arrives as a ShortcutOverride, which
 * event() accepts, and then as the key press that emits the signal. focusInEvent records how the
 * focus came, and paintEvent draws the frame from that record.
 */
#include "window/click_label.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace mv {
namespace {

class ClickLabelAccessible final : public QAccessibleWidget {
 public:
  explicit ClickLabelAccessible(ClickLabel* label)
      : QAccessibleWidget(label, QAccessible::Button) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return Label()->AccessibleName();
    return QAccessibleWidget::text(t);
  }
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    if (name == pressAction()) emit Label()->clicked();
  }

 private:
  ClickLabel* Label() const { return static_cast<ClickLabel*>(widget()); }
};

// Qt passes a class name, here compared with the meta-object's name, which includes the namespace.
// A null result leaves the object to other factories.
QAccessibleInterface* MakeAccessible(const QString& key, QObject* object) {
  if (key == QLatin1String(ClickLabel::staticMetaObject.className())) {
    return new ClickLabelAccessible(static_cast<ClickLabel*>(object));
  }
  return nullptr;
}

}  // namespace

ClickLabel::ClickLabel(QWidget* parent) : QLabel(parent) {
  // The static initialiser runs once, so the first label installs the factory and later ones do
  // not add it again.
  [[maybe_unused]] static const bool factoryInstalled = [] {
    QAccessible::installFactory(MakeAccessible);
    return true;
  }();
  setCursor(Qt::PointingHandCursor);
  // Markup characters in a text are shown as they are, not interpreted.
  setTextFormat(Qt::PlainText);
  // Reached with Tab; a click does not move the focus away from the list or the search box.
  setFocusPolicy(Qt::TabFocus);
}

// An explicit name wins, then the hint, then the text. A hint of blanks counts as none: with the
// text "Add  now" the name is "Add now".
QString ClickLabel::AccessibleName() const {
  if (!accessibleName().isEmpty()) return accessibleName();
  const QString hint = toolTip().trimmed();
  return hint.isEmpty() ? text().simplified() : hint;
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
  // Qt sends the release to the label that was pressed even if the pointer has left it, so
  // dragging off the label calls the click off.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    emit clicked();
  }
  QLabel::mouseReleaseEvent(event);
}

namespace {

bool IsPressKey(const QKeyEvent& key) {
  // The keypad's Enter carries KeypadModifier; with Ctrl, Alt or Shift held the key is not a
  // press.
  const bool plain = key.modifiers() == Qt::NoModifier || key.modifiers() == Qt::KeypadModifier;
  return plain && (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter ||
                   key.key() == Qt::Key_Space);
}

}  // namespace

bool ClickLabel::event(QEvent* event) {
  // A focused button takes its keys before any shortcut of the window does.
  if (event->type() == QEvent::ShortcutOverride && IsPressKey(*static_cast<QKeyEvent*>(event))) {
    // Accepting the override makes Qt deliver the key to keyPressEvent instead of triggering a
    // shortcut.
    event->accept();
    return true;
  }
  return QLabel::event(event);
}

void ClickLabel::keyPressEvent(QKeyEvent* event) {
  if (IsPressKey(*event)) {
    emit clicked();
    return;
  }
  QLabel::keyPressEvent(event);
}

void ClickLabel::focusInEvent(QFocusEvent* event) {
  m_keyboardFocus = event->reason() == Qt::TabFocusReason ||
                    event->reason() == Qt::BacktabFocusReason ||
                    event->reason() == Qt::ShortcutFocusReason;
  QLabel::focusInEvent(event);
}

void ClickLabel::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  if (!hasFocus() || !m_keyboardFocus) return;
  // Black dashes over white: seen on the dark player bar, the blue panel and the white pages.
  QPainter painter(this);
  // A one-pixel outline reaches one pixel past the rectangle's size: an 80 x 20 label needs 79 x
  // 19 to keep its right and bottom lines visible.
  const QRect frame = rect().adjusted(0, 0, -1, -1);
  painter.setPen(QPen(Qt::white, 1));
  painter.drawRect(frame);
  painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
  painter.drawRect(frame);
}

}  // namespace mv
