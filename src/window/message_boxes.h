#pragma once

#include <string>

class QWidget;

namespace mv {

// Modal message boxes with one OK button. Tests pass a fake that records the texts.
class MessageBoxes {
 public:
  enum class Icon { kNone, kError };
  virtual ~MessageBoxes() = default;
  // `owner` may be null; the text is shown as plain text.
  virtual void Show(QWidget* owner, const std::string& text, Icon icon) = 0;
};

class QtMessageBoxes final : public MessageBoxes {
 public:
  void Show(QWidget* owner, const std::string& text, Icon icon) override;
};

}  // namespace mv
