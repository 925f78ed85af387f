// The notification area's menu and the icon's clicks.

#include "window/tray_menu.h"

#include <QAction>
#include <QCursor>

#include "window/listening_menu.h"
#include "window/tray_icon.h"

namespace mv {

TrayMenu::TrayMenu(TrayShell& tray, StationListFiles& files, const StationSteps& steps,
                   const LanguageTexts& texts, QWidget* parent)
    : QMenu(parent) {
  setObjectName(QStringLiteral("TrayPopup"));
  m_mmAc = addAction(QStringLiteral("Aç"));
  m_mmAc->setObjectName(QStringLiteral("mmAc"));
  m_mmKapat = addAction(QStringLiteral("Kapat"));
  m_mmKapat->setObjectName(QStringLiteral("mmKapat"));
  addSeparator();
  // Created after the separator, so that the player's items follow the two fixed ones.
  m_entries = new ListeningEntries(this, parent, files, steps, texts);
  m_entries->PlayStop()->setObjectName(QStringLiteral("mmDurdur"));

  connect(m_mmAc, &QAction::triggered, this, &TrayMenu::openAsked);
  connect(m_mmKapat, &QAction::triggered, this, &TrayMenu::closeAsked);
  // The handler holds a plain pointer to this menu, so the menu must live as long as the shell can
  // report clicks.
  tray.SetMouseHandler([this](int mouseMessage) { WMTrayIcon(mouseMessage); });
}

QAction* TrayMenu::mmDurdur() const {
  return m_entries->PlayStop();
}

void TrayMenu::ApplyTexts(const LanguageTexts& texts) {
  // Text "011" captions the open item and "012" the close item. The player's group is not touched
  // here, and until this is called both items keep the captions from the constructor.
  for (const auto& [key, action] : {std::pair{"011", m_mmAc}, std::pair{"012", m_mmKapat}}) {
    QString text = QString::fromStdString(texts.Text(key));
    if (!text.isEmpty()) action->setText(text);
  }
}

void TrayMenu::ShowPlayer(const PlayerSnapshot& now) {
  m_entries->ShowPlayer(now);
}

void TrayMenu::WMTrayIcon(int mouseMessage) {
  if (mouseMessage == kTrayLeftButtonDown) {
    emit openAsked();
  } else if (mouseMessage == kTrayRightButtonDown) {
    // popup returns at once, unlike exec, so the caller is not held while the menu is open.
    popup(QCursor::pos());
  }
}

}  // namespace mv
