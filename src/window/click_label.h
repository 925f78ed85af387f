#pragma once

#include <QLabel>

namespace mv {

// A label that acts as a button: the hand cursor while the pointer is over it, and a click when
// the left button is released over it.
class ClickLabel final : public QLabel {
  Q_OBJECT

 public:
  explicit ClickLabel(QWidget* parent = nullptr);

 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace mv
