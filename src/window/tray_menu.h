#pragma once

#include <QMenu>

#include "lang/language_texts.h"
#include "playback/radio_player.h"

class QAction;

namespace mv {

class ListeningEntries;
class StationListFiles;
class StationSteps;
class TrayShell;

// The menu of the notification area's icon, and what the icon's clicks do: "Aç" and "Kapat"
// first, as the menu always was, then the player's own group (ListeningEntries), led by the
// stop key's item. It asks for what the user wants and shows what the player says.
class TrayMenu final : public QMenu {
  Q_OBJECT

 public:
  TrayMenu(TrayShell& tray, StationListFiles& files, const StationSteps& steps,
           const LanguageTexts& texts, QWidget* parent);

  // The player's group follows the snapshot; the stop key's item names what it will do.
  void ShowPlayer(const PlayerSnapshot& now);

  QAction* mmAc() const { return m_mmAc; }
  // Stops what plays or opens, or plays the current station again ("Durdur" / "Çal").
  QAction* mmDurdur() const;
  QAction* mmKapat() const { return m_mmKapat; }
  // The player's group and what it asks for.
  ListeningEntries& Entries() const { return *m_entries; }

  // The items' captions in the language's texts; an empty text keeps the caption.
  void ApplyTexts(const LanguageTexts& texts);

  // -- handlers
  // A click on the icon: the left button opens the window, the right one shows this menu.
  void WMTrayIcon(int mouseMessage);

 signals:
  // "Aç", or a left click on the icon: bring the window back from the notification area.
  void openAsked();
  // "Kapat": end the program.
  void closeAsked();

 private:
  QAction* m_mmAc = nullptr;
  QAction* m_mmKapat = nullptr;
  ListeningEntries* m_entries = nullptr;
};

}  // namespace mv
