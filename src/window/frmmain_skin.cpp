// The skin: the shape cut from the background picture, the translucency, dragging by the
// window's surfaces, and folding the station list away.

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTabWidget>
#include <QWindow>

#include "app/window_geometry.h"
#include "window/frmmain.h"
#include "window/skin_region_qt.h"

namespace mv {

void TfrmMain::ApplyRegion() {
  // Always the whole picture, whatever the height: the window's own edges clip the rest.
  setMask(ToQRegion(RegionOfPicture(Image1->pixmap().toImage())));
}

void TfrmMain::SetWindowAlpha(std::uint8_t percentage) {
  setWindowOpacity(AlphaForTransparency(percentage) / 255.0);
}

void TfrmMain::PlaceBottomRight() {
  const QRect screenArea = QGuiApplication::primaryScreen()->geometry();
  WindowPlace place = BottomRight(screenArea.width(), screenArea.height(), width(), height());
  move(screenArea.x() + place.left, screenArea.y() + place.top);
}

void TfrmMain::FoldTo(int newHeight) {
  resize(kWindowWidth, newHeight);
  PlaceBottomRight();
  ApplyRegion();
}

void TfrmMain::lRadyoListesiClick() {
  if (height() == kUnfoldedHeight) {
    btYukariClick();
    return;
  }
  PageControl->setCurrentIndex(0);
  FoldTo(kUnfoldedHeight);
}

void TfrmMain::btYukariClick() {
  FoldTo(kFoldedHeight);
}

void TfrmMain::iListeyiKapatClick() {
  btYukariClick();
}

void TfrmMain::MakeDragSurface(QWidget* surface) {
  surface->installEventFilter(this);
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == PaintFrame) {
    // A click on the spectrum box is the stop key; pressing it and moving drags the window.
    // The window manager takes the pointer (and the release with it) only once it moves.
    auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
      m_spectrumPress = mouse->position().toPoint();
      emit dragStarted();
      return true;
    }
    if (event->type() == QEvent::MouseMove && m_spectrumPress &&
        (mouse->position().toPoint() - *m_spectrumPress).manhattanLength() >=
            QApplication::startDragDistance()) {
      m_spectrumPress.reset();
      if (QWindow* window = windowHandle()) {
        window->startSystemMove();
      }
      return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && m_spectrumPress) {
      m_spectrumPress.reset();
      TogglePlayback();
      return true;
    }
  }
  if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
    // Any mouse button moves the window, as a caption bar would.
    StartDrag();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TfrmMain::StartDrag() {
  emit dragStarted();
  if (QWindow* window = windowHandle()) {
    window->startSystemMove();
  }
}

}  // namespace mv
