#pragma once

#include <QLabel>

namespace mv {

// A label that acts as a button: the hand cursor while the pointer is over it, a click when the
// left button is released over it or when Enter or the space bar is pressed while it has the
// keyboard focus, a focus frame that shows on any part of the skin, and to assistive
// technology a button named by its hint (or its text when it has no hint).
class ClickLabel final : public QLabel {
  Q_OBJECT

 public:
  explicit ClickLabel(QWidget* parent = nullptr);

  // The name assistive technology reads.
  QString AccessibleName() const;

 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // The frame shows for focus that the keyboard moved here, not for the window's first focus.
  bool m_keyboardFocus = false;
};

}  // namespace mv
