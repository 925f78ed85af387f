// The notification area's menu and the icon's clicks.

#include "window/tray_menu.h"

#include <QAction>
#include <QCursor>

#include "window/guarded.h"
#include "window/tray_icon.h"

namespace mv {

TrayMenu::TrayMenu(TrayShell& tray, TrayMenuActions actions, const LanguageTexts& texts,
                   QWidget* parent)
    : QMenu(parent), m_actions(std::move(actions)), m_texts(texts) {
  setObjectName(QStringLiteral("TrayPopup"));
  m_mmAc = addAction(QStringLiteral("Aç"));
  m_mmAc->setObjectName(QStringLiteral("mmAc"));
  m_mmKapat = addAction(QStringLiteral("Kapat"));
  m_mmKapat->setObjectName(QStringLiteral("mmKapat"));
  addSeparator();
  m_mmDurdur = addAction(QString::fromStdString(texts.PlayText()));
  m_mmDurdur->setObjectName(QStringLiteral("mmDurdur"));

  connect(m_mmAc, &QAction::triggered, this,
          [this] { RunGuarded(m_actions.open, m_actions.showError); });
  // The stop key guards itself.
  connect(m_mmDurdur, &QAction::triggered, this, [this] { m_actions.togglePlayback(); });
  connect(m_mmKapat, &QAction::triggered, this,
          [this] { RunGuarded(m_actions.close, m_actions.showError); });
  tray.SetMouseHandler([this](int mouseMessage) {
    RunGuarded([&] { WMTrayIcon(mouseMessage); }, m_actions.showError);
  });
}

void TrayMenu::ApplyTexts(const LanguageTexts& texts) {
  for (const auto& [key, action] : {std::pair{"011", m_mmAc}, std::pair{"012", m_mmKapat}}) {
    QString text = QString::fromStdString(texts.Text(key));
    if (!text.isEmpty()) action->setText(text);
  }
}

void TrayMenu::ShowPlayer(const PlayerSnapshot& now) {
  const bool offersPlay = now.state == PlayerState::kStopped ||
                          now.state == PlayerState::kFailed || now.state == PlayerState::kPaused;
  m_mmDurdur->setText(QString::fromStdString(offersPlay ? m_texts.PlayText() : m_texts.StopText()));
}

void TrayMenu::WMTrayIcon(int mouseMessage) {
  if (mouseMessage == kTrayLeftButtonDown) {
    m_actions.open();
  } else if (mouseMessage == kTrayRightButtonDown) {
    popup(QCursor::pos());
  }
}

}  // namespace mv
