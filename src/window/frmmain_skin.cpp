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
  setMask(ToQRegion(RegionOfPicture(SkinBackground())));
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
  m_stationPages->PageControl()->setCurrentIndex(0);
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
  if (!watched->isWidgetType()) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      // Any mouse button moves the window, as a caption bar would, but only once the pointer
      // moved: a click or a touchpad tap alone must not leave the window stuck to the pointer.
      m_dragFrom = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
      m_dragPending = true;
      return true;
    case QEvent::MouseMove: {
      auto* move = static_cast<QMouseEvent*>(event);
      if (m_dragPending && move->buttons() != Qt::NoButton &&
          (move->globalPosition().toPoint() - m_dragFrom).manhattanLength() >=
              QApplication::startDragDistance()) {
        m_dragPending = false;
        emit dragStarted();
        if (QWindow* window = windowHandle()) window->startSystemMove();
      }
      return m_dragPending;
    }
    case QEvent::MouseButtonRelease: {
      // A left click on the spectrum box, without a move, is the stop key.
      const bool click = m_dragPending;
      m_dragPending = false;
      if (click && watched == m_bar->PaintFrame() &&
          static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        TogglePlayback();
        return true;
      }
      return false;
    }
    default:
      return QWidget::eventFilter(watched, event);
  }
}

}  // namespace mv
