#pragma once

#include <QMenu>
#include <functional>
#include <string>

#include "lang/language_texts.h"
#include "playback/radio_player.h"

class QAction;

namespace mv {

class TrayShell;

// What the tray menu's items do; the window gives them.
struct TrayMenuActions {
  // Brings the window back from the notification area ("Aç").
  std::function<void()> open;
  // The stop key ("Durdur" / "Çal").
  std::function<void()> togglePlayback;
  // Closes the program ("Kapat").
  std::function<void()> close;
  // Shows the text of a failure that ends a handler.
  std::function<void(const std::string&)> showError;
};

// The menu of the notification area's icon, and what the icon's clicks do: "Aç" and "Kapat"
// first, as the menu always was, then the player's own group, led by the stop key's item.
class TrayMenu final : public QMenu {
  Q_OBJECT

 public:
  TrayMenu(TrayShell& tray, TrayMenuActions actions, const LanguageTexts& texts, QWidget* parent);

  // The stop key's item names what it will do.
  void ShowPlayer(const PlayerSnapshot& now);

  QAction* mmAc() const { return m_mmAc; }
  // Stops what plays or opens, or plays the current station again ("Durdur" / "Çal").
  QAction* mmDurdur() const { return m_mmDurdur; }
  QAction* mmKapat() const { return m_mmKapat; }

  // The items' captions in the language's texts; an empty text keeps the caption.
  void ApplyTexts(const LanguageTexts& texts);

  // -- handlers
  // A click on the icon: the left button opens the window, the right one shows this menu.
  void WMTrayIcon(int mouseMessage);

 private:
  TrayMenuActions m_actions;
  const LanguageTexts& m_texts;
  QAction* m_mmAc = nullptr;
  QAction* m_mmDurdur = nullptr;
  QAction* m_mmKapat = nullptr;
};

}  // namespace mv
