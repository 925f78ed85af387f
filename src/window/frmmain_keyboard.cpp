// The window from the keyboard: the order Tab walks the controls in, and the shortcuts.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QTabWidget>
#include <QTableView>
#include <utility>

#include "app/window_geometry.h"
#include "window/frmmain.h"
#include "window/settings_page.h"
#include "window/skin_widgets.h"

namespace mv {
namespace {

constexpr int kVolumeStep = 5;

}  // namespace

void TfrmMain::ConnectKeyboard() {
  // The player bar left to right, then the pages (the search box, the list and what acts on its
  // row before "Güncelle", so that Tab and Enter from the search play a station rather than
  // update the catalogue); Tab skips what is hidden.
  std::vector<QWidget*> order = m_bar->TabOrder();
  for (const auto& piece : {m_stationPages->TabOrder(), m_settings->TabOrder()}) {
    order.insert(order.end(), piece.begin(), piece.end());
  }
  for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
  // It lies over btYukari and does the same.
  m_stationPages->iListeyiKapat()->setFocusPolicy(Qt::NoFocus);
  // Assistive technology names a box by the label beside it.
  const std::pair<QLabel*, QWidget*> named[] = {
      {m_stationPages->lArama(), m_stationPages->tKriter()},
      {m_stationPages->lYeniRadyoAdi(), m_stationPages->txtYeniRadyoAdi()},
      {m_stationPages->lYeniRadyoUrl(), m_stationPages->txtYeniYayinUrl()},
  };
  for (const auto& [label, box] : named) label->setBuddy(box);
  m_bar->sndBar()->setAccessibleName(QStringLiteral("Ses"));

  auto shortcut = [this](QKeySequence keys, auto action) {
    connect(new QShortcut(keys, this), &QShortcut::activated, this,
            [this, action] { Guarded(action); });
  };
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_F), [this] {
    if (height() != kUnfoldedHeight) lRadyoListesiClick();
    m_stationPages->PageControl()->setCurrentWidget(m_stationPages->tabRadyolar());
    m_stationPages->tKriter()->setFocus(Qt::ShortcutFocusReason);
    m_stationPages->tKriter()->selectAll();
  });
  shortcut(QKeySequence(Qt::Key_M), [this] { m_player.SetMuted(!m_player.Snapshot().muted); });
  for (QKeySequence keys :
       {QKeySequence(Qt::Key_Plus), QKeySequence(Qt::KeypadModifier | Qt::Key_Plus)}) {
    shortcut(keys, [this] { m_bar->sndBar()->setValue(m_bar->sndBar()->value() + kVolumeStep); });
  }
  for (QKeySequence keys :
       {QKeySequence(Qt::Key_Minus), QKeySequence(Qt::KeypadModifier | Qt::Key_Minus)}) {
    shortcut(keys, [this] { m_bar->sndBar()->setValue(m_bar->sndBar()->value() - kVolumeStep); });
  }
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { btnKapatClick(); });
}

}  // namespace mv
