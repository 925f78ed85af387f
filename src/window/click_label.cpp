#include "window/click_label.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QFontInfo>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QToolTip>
#include <algorithm>

namespace mv {
namespace {

// How much smaller a text may be drawn before it is shortened, and the smallest size it gets.
constexpr int kShrinkPixels = 2;
constexpr int kSmallestPixels = 9;
// Inside a visible frame the text never touches it.
constexpr int kFramePadding = 2;

struct Lines {
  QStringList texts;
  bool fit = true;
};

// The text in `font` within `room`: on one line, or word-wrapped on as many as it takes, and
// whether all of it shows.
Lines LayOut(const QString& whole, const QFont& font, const QRect& room, bool wrap) {
  const QFontMetrics metrics(font);
  if (!wrap) {
    return {{whole},
            metrics.horizontalAdvance(whole) <= room.width() && metrics.height() <= room.height()};
  }
  Lines lines;
  QTextLayout layout(whole, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(room.width());
    lines.texts << whole.mid(line.textStart(), line.textLength()).trimmed();
    if (line.naturalTextWidth() > room.width()) lines.fit = false;
  }
  layout.endLayout();
  const auto count = static_cast<int>(lines.texts.size());
  if ((count - 1) * metrics.lineSpacing() + metrics.height() > room.height()) lines.fit = false;
  return lines;
}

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

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
}

int ElidedLabel::FramePadding() const {
  return frameWidth() > 0 ? kFramePadding : 0;
}

QRect ElidedLabel::TextRoom() const {
  const int padding = FramePadding();
  return contentsRect().adjusted(padding, 0, -padding, 0);
}

ElidedLabel::Fitted ElidedLabel::Fit() const {
  // Line breaks of the text (a language file's "\r\n") are kept as breaks of the layout.
  QString whole = text();
  whole.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
  whole.replace(QLatin1Char('\n'), QChar::LineSeparator);
  QFont font = this->font();
  // Blanks alone show nothing that could be cut.
  if (whole.trimmed().isEmpty()) return {whole, font, false};
  const QRect room = TextRoom();
  // A font given in points is shrunk by the pixels it comes out at.
  const int designed = QFontInfo(font).pixelSize();
  const int smallest = std::max(std::min(designed, kSmallestPixels), designed - kShrinkPixels);
  for (int size = designed;; --size) {
    if (size < designed) font.setPixelSize(size);
    const Lines lines = LayOut(whole, font, room, wordWrap());
    if (lines.fit) return {lines.texts.join(QLatin1Char('\n')), font, false};
    if (size <= smallest) break;
  }
  const QFontMetrics metrics(font);
  if (!wordWrap()) {
    const QString shown = metrics.elidedText(whole, m_elideMode, room.width());
    return {shown, font, shown != whole};
  }
  // As many lines as there is room for; the last one takes the rest and ends with "…".
  const int maxLines = std::max(1, 1 + (room.height() - metrics.height()) / metrics.lineSpacing());
  QTextLayout layout(whole, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  QStringList lines;
  bool elided = false;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(room.width());
    const bool last = static_cast<int>(lines.size()) == maxLines - 1;
    const QString part = last ? whole.mid(line.textStart()).simplified()
                              : whole.mid(line.textStart(), line.textLength()).trimmed();
    const QString shown = metrics.elidedText(part, Qt::ElideRight, room.width());
    elided = elided || shown != part;
    lines << shown;
    if (last) break;
  }
  layout.endLayout();
  return {lines.join(QLatin1Char('\n')), font, elided};
}

QString ElidedLabel::ShownText() const {
  return Fit().text;
}

QFont ElidedLabel::ShownFont() const {
  return Fit().font;
}

bool ElidedLabel::IsElided() const {
  return Fit().elided;
}

QSize ElidedLabel::sizeHint() const {
  return QLabel::sizeHint() + QSize(text().isEmpty() ? 0 : 2 * FramePadding(), 0);
}

QSize ElidedLabel::minimumSizeHint() const {
  return QLabel::minimumSizeHint() + QSize(text().isEmpty() ? 0 : 2 * FramePadding(), 0);
}

void ElidedLabel::paintEvent(QPaintEvent* event) {
  if (!pixmap().isNull() || text().isEmpty()) {
    QLabel::paintEvent(event);
    return;
  }
  const Fitted fitted = Fit();
  QPainter painter(this);
  drawFrame(&painter);
  painter.setFont(fitted.font);
  style()->drawItemText(&painter, TextRoom(), static_cast<int>(alignment()), palette(), isEnabled(),
                        fitted.text, foregroundRole());
}

bool ElidedLabel::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip && pixmap().isNull()) {
    const QPoint at = static_cast<QHelpEvent*>(event)->globalPos();
    const QString hint = toolTip();
    if (IsElided()) {
      // The whole text, and the hint when there is one of its own.
      QToolTip::showText(at, hint.isEmpty() || hint == text() ? text() : text() + u'\n' + hint,
                         this);
    } else if (hint.isEmpty()) {
      QToolTip::hideText();
    } else {
      QToolTip::showText(at, hint, this);
    }
    return true;
  }
  return QLabel::event(event);
}

ClickLabel::ClickLabel(QWidget* parent) : ElidedLabel(parent) {
  [[maybe_unused]] static const bool factoryInstalled = [] {
    QAccessible::installFactory(MakeAccessible);
    return true;
  }();
  setCursor(Qt::PointingHandCursor);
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
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    emit clicked();
  }
  ElidedLabel::mouseReleaseEvent(event);
}

namespace {

bool IsPressKey(const QKeyEvent& key) {
  const bool plain = key.modifiers() == Qt::NoModifier || key.modifiers() == Qt::KeypadModifier;
  return plain &&
         (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter || key.key() == Qt::Key_Space);
}

}  // namespace

bool ClickLabel::event(QEvent* event) {
  // A focused button takes its keys before any shortcut of the window does.
  if (event->type() == QEvent::ShortcutOverride && IsPressKey(*static_cast<QKeyEvent*>(event))) {
    event->accept();
    return true;
  }
  return ElidedLabel::event(event);
}

void ClickLabel::keyPressEvent(QKeyEvent* event) {
  if (IsPressKey(*event)) {
    emit clicked();
    return;
  }
  ElidedLabel::keyPressEvent(event);
}

void ClickLabel::focusInEvent(QFocusEvent* event) {
  m_keyboardFocus = event->reason() == Qt::TabFocusReason ||
                    event->reason() == Qt::BacktabFocusReason ||
                    event->reason() == Qt::ShortcutFocusReason;
  ElidedLabel::focusInEvent(event);
}

void ClickLabel::paintEvent(QPaintEvent* event) {
  ElidedLabel::paintEvent(event);
  if (!hasFocus() || !m_keyboardFocus) return;
  // Black dashes over white: seen on the dark player bar, the blue panel and the white pages.
  QPainter painter(this);
  const QRect frame = rect().adjusted(0, 0, -1, -1);
  painter.setPen(QPen(Qt::white, 1));
  painter.drawRect(frame);
  painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
  painter.drawRect(frame);
}

}  // namespace mv
