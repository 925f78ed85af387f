#pragma once

#include <QFont>
#include <QLabel>

namespace mv {

// A plain-text label that never cuts its text. A text too long for the label is first drawn up
// to two pixels smaller (never under 9 pixels), and when it still does not fit it ends with "…",
// on its last line when the label wraps words; hovering it then shows the whole text. Inside a
// visible frame the text keeps two pixels from it. text() is the whole text; a picture is drawn
// as QLabel draws it.
class ElidedLabel : public QLabel {
  Q_OBJECT

 public:
  explicit ElidedLabel(QWidget* parent = nullptr);

  // What the label shows, lines joined by line breaks, and in which font.
  QString ShownText() const;
  QFont ShownFont() const;
  bool IsElided() const;
  // Where the text may go: the contents less the room kept from a frame.
  QRect TextRoom() const;
  // Which part of a text too long goes: the end (the default) or the middle.
  void SetElideMode(Qt::TextElideMode mode) { m_elideMode = mode; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  struct Fitted {
    QString text;
    QFont font;
    bool elided = false;
  };
  Fitted Fit() const;
  int FramePadding() const;

  Qt::TextElideMode m_elideMode = Qt::ElideRight;
};

// A label that acts as a button: the hand cursor while the pointer is over it, a click when the
// left button is released over it or when Enter or the space bar is pressed while it has the
// keyboard focus, a focus frame that shows on any part of the skin, and to assistive
// technology a button named by its hint (or its text when it has no hint). Its text fits as an
// ElidedLabel's does.
class ClickLabel final : public ElidedLabel {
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
