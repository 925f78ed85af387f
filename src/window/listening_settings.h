#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "lang/language_texts.h"

class QLabel;
class QLineEdit;

namespace mv {

class DropDownList;

// What the listening rows' choices change outside them; the window gives them.
struct ListeningSettingsActions {
  // The levelling switch changed: used at once and kept in the configuration file.
  std::function<void(bool on)> switchLevelling;
  // The user gave a ListenBrainz token (empty: none).
  std::function<void(const std::string& token)> useToken;
  // Shows the text of a failure that ends a handler.
  std::function<void(const std::string&)> showError;
};

// The settings page's rows for listening: the levelling switch (a yes/no list, off unless
// chosen), the ListenBrainz token, masked as a password field is, and the scrobbler's status
// line. The server's address stays a setting of melodivanta.ini.
class ListeningSettings final : public QWidget {
  Q_OBJECT

 public:
  explicit ListeningSettings(ListeningSettingsActions actions, QWidget* parent = nullptr);

  QLabel* laSesEsitle() const { return m_laSesEsitle; }
  DropDownList* aSesEsitle() const { return m_aSesEsitle; }
  QLabel* laListenBrainz() const { return m_laListenBrainz; }
  QLineEdit* txtListenBrainz() const { return m_txtListenBrainz; }
  QLabel* lListenBrainzDurum() const { return m_lListenBrainzDurum; }

  void ApplyTexts(const LanguageTexts& texts);
  void ShowLevelling(bool on);
  // The token in use, masked; "" when none.
  void ShowToken(const std::string& token);
  void ShowScrobblerStatus(const std::string& text);

  // -- handlers
  void aSesEsitlePropertiesCloseUp();
  void txtListenBrainzEditingFinished();

 private:
  ListeningSettingsActions m_actions;
  QLabel* m_laSesEsitle = nullptr;
  DropDownList* m_aSesEsitle = nullptr;
  QLabel* m_laListenBrainz = nullptr;
  QLineEdit* m_txtListenBrainz = nullptr;
  QLabel* m_lListenBrainzDurum = nullptr;
  int m_levellingTag = 1;  // the list's stored index: 0 yes, 1 no
  std::string m_token;
};

}  // namespace mv
