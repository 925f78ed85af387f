#pragma once

#include <QWidget>

namespace mv {

// The red dot of the player bar while a recording runs; a click on it asks to stop.
class RecordingDot final : public QWidget {
  Q_OBJECT

 public:
  explicit RecordingDot(QWidget* parent = nullptr);

  // Shows the dot while `recording`, hides it otherwise (ListeningExtras::RecordingChanged).
  void SetRecording(bool recording);
  // The tooltip, in the user's language ("Kaydı Durdur").
  void SetStopText(const QString& text) { setToolTip(text); }

  QSize sizeHint() const override { return {12, 12}; }

 signals:
  void StopAsked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace mv
