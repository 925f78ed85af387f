// The skin and the window's place: the shape cut from the background picture, the
// translucency, dragging by the window's surfaces (a right click there without a move opens
// the player bar's menu), folding the station list away, and minimising to the tray and back.

#include <QApplication>
#include <QContextMenuEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTabWidget>
#include <QWindow>

#include "app/window_geometry.h"
#include "window/frmmain.h"
#include "window/player_bar.h"
#include "window/settings_page.h"
#include "window/skin_region_qt.h"
#include "window/skin_widgets.h"
#include "window/station_pages.h"
#include "window/tray_icon.h"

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
  surface->setProperty("dragSurface", true);
  surface->installEventFilter(this);
}

void TfrmMain::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
  // The pages keep their own right click; a drag surface opens the menu when the button comes
  // up without a move, so that the right button drags as well.
  QWidget* under = childAt(event->pos());
  const bool onPages = m_stationPages->PageControl()->isVisible() &&
                       m_stationPages->PageControl()->geometry().contains(event->pos());
  const bool onDragSurface = under != nullptr && under->property("dragSurface").toBool();
  if (onPages || (event->reason() == QContextMenuEvent::Mouse && onDragSurface)) {
    return;
  }
  OpenContextMenu(event->globalPos());
}

void TfrmMain::OpenContextMenu(const QPoint& globalPosition) {
  m_bar->OpenMenu(globalPosition);
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
  if (!watched->isWidgetType()) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      // Any mouse button moves the window, as a caption bar would, but only once the pointer
      // moved: a click or a touchpad tap alone must not leave the window stuck to the pointer.
      m_dragFrom = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
      m_dragButton = static_cast<QMouseEvent*>(event)->button();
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
      auto* release = static_cast<QMouseEvent*>(event);
      const bool click = m_dragPending && release->button() == m_dragButton;
      m_dragPending = false;
      // A left click on the spectrum box, without a move, is the stop key.
      if (click && watched == m_bar->PaintFrame() && release->button() == Qt::LeftButton) {
        TogglePlayback();
        return true;
      }
      if (click && release->button() == Qt::RightButton) {
        OpenContextMenu(release->globalPosition().toPoint());
        return true;
      }
      return false;
    }
    default:
      return QWidget::eventFilter(watched, event);
  }
}

void TfrmMain::btnMinimizeClick() {
  // Without a notification area the icon could never bring the window back.
  if (m_settings->aGorevCubugundaGoster()->currentIndex() != kYes ||
      !m_services.tray->Available()) {
    showMinimized();
    return;
  }
  m_services.tray->Add(m_trayIconData);
  // Hidden straight from the normal state: a window minimised first is mapped again as it
  // leaves that state, before its stay-on-top is set, and the window manager drops it.
  hide();
}

void TfrmMain::mmAcClick() {
  showNormal();
  m_services.tray->Delete(m_trayIconData);
  raise();
  activateWindow();
}

}  // namespace mv
