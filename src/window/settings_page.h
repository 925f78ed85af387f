#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/settings_record.h"
#include "app/settings_rules.h"
#include "catalogue/current_station.h"
#include "lang/language_texts.h"
#include "window/directory_country_row.h"

class QLabel;

namespace mv {

class DropDownList;

// What the settings page's choices change outside it; the window gives them.
struct SettingsActions {
  // Reads the language file of that name and applies its texts.
  std::function<void(const std::string& name)> chooseLanguage;
  // Writes the settings file with the page's choices.
  std::function<void()> store;
  // Keeps the window over the others, or not, by the stay-on-top list's index.
  std::function<void(int index)> applyStayOnTop;
  // The messenger option changed: `off` withdraws the song from the messenger's line.
  std::function<void(bool off)> switchMessenger;
  // The song notification option changed: keeps it in the configuration file and uses it.
  std::function<void(bool on)> switchNotifications;
  // "Do not sleep while playing" changed: keeps it in the configuration file and uses it.
  std::function<void(bool on)> switchKeepAwake;
  // Shows the text of a failure that ends a handler.
  std::function<void(const std::string&)> showError;
  // The directory country's list and choice.
  CountryRowActions country;
};

// The "Ayarlar" page: the language list and the six yes/no option lists with their labels,
// their close-up handlers, and the part of the settings record the first four stand for. The
// last two, the song notifications and keeping the machine awake while a station plays, are
// kept in the configuration file instead: the record has no room for them.
class SettingsPage final : public QWidget {
  Q_OBJECT

 public:
  explicit SettingsPage(SettingsActions actions, QWidget* parent = nullptr);

  QLabel* laDilSecim() const { return m_labels[0]; }
  DropDownList* aDilSecim() const { return m_aDilSecim; }
  QLabel* laAcilistaSonCalanRadyoyuAc() const { return m_labels[1]; }
  DropDownList* aAcilistaSonCalanRadyoyuAc() const { return m_options[kOpenLastStation]; }
  QLabel* laMSNSecim() const { return m_labels[2]; }
  DropDownList* aMSNSecim() const { return m_options[kMessenger]; }
  QLabel* laUstteGoster() const { return m_labels[3]; }
  DropDownList* aUstteGoster() const { return m_options[kStayOnTop]; }
  QLabel* laGorevCubugundaGoster() const { return m_labels[4]; }
  DropDownList* aGorevCubugundaGoster() const { return m_options[kTaskbar]; }
  QLabel* laBildirimGoster() const { return m_labels[5]; }
  DropDownList* aBildirimGoster() const { return m_aBildirimGoster; }
  QLabel* laUykuyaGecme() const { return m_labels[6]; }
  DropDownList* aUykuyaGecme() const { return m_aUykuyaGecme; }
  DirectoryCountryRow* CountryRow() const { return m_countryRow; }
  // Places `rows` below the page's own and makes them the page's.
  void AddRows(QWidget* rows);
  // The lists top to bottom, as Tab walks them.
  std::vector<QWidget*> TabOrder() const;

  // Adds the languages not yet in the language list.
  void AddLanguages(const std::vector<std::string>& names);
  // The language list shows the language in use, an item or, without its file, the box's text.
  void ShowLanguage(const std::string& name);
  // The captions of the labels and the option lists' items in the language's texts.
  void ApplyTexts(const LanguageTexts& texts);
  // The stored choice of an option list, as the window started with it.
  int StoredOption(OptionList list) const { return m_optionTags[list]; }
  // The notification list shows the configuration's choice (off unless asked for).
  void ShowNotifications(bool on);
  // The keep-awake list shows the configuration's choice (on unless switched off).
  void ShowKeepAwake(bool on);

  // Reads the settings file; the option lists take its choices. Nothing when it is unreadable.
  std::optional<TSettingsRecord> ReadStored(const std::string& file);
  // Writes the settings file: the station, the language in use and the lists' choices.
  void Store(const std::string& file, const CurrentStation& station,
             const std::string& languageName) const;

  // -- handlers
  void aDilSecimPropertiesCloseUp();
  void aAcilistaSonCalanRadyoyuAcPropertiesCloseUp();
  void aMSNSecimPropertiesCloseUp();
  void aUstteGosterPropertiesCloseUp();
  void aGorevCubugundaGosterPropertiesCloseUp();
  void aBildirimGosterPropertiesCloseUp();
  void aUykuyaGecmePropertiesCloseUp();

 private:
  void RebuildOptionLists(const LanguageTexts& texts);

  // The language list, the record's four options, the notification and keep-awake options.
  static constexpr std::size_t kRowCount = kOptionCount + 3;

  SettingsActions m_actions;
  std::array<QLabel*, kRowCount> m_labels{};
  DropDownList* m_aDilSecim = nullptr;
  std::array<DropDownList*, kOptionCount> m_options{};
  OptionIndexes m_optionTags{};
  DropDownList* m_aBildirimGoster = nullptr;
  DirectoryCountryRow* m_countryRow = nullptr;
  int m_notificationTag = kNo;
  DropDownList* m_aUykuyaGecme = nullptr;
  int m_keepAwakeTag = kYes;
  std::string m_languageInUse;
  QWidget* m_body = nullptr;  // the rows, in a scroll area the size of the page
  int m_rowsBottom = 0;       // where added rows go
};

}  // namespace mv
