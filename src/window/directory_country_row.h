#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/directory_countries.h"
#include "lang/language_texts.h"

class QLabel;

namespace mv {

class DropDownList;

// What the country row uses outside itself; the window gives it.
struct CountryRowActions {
  // The directory's country list; none when it cannot be had. Runs on a thread of the row's
  // own and gives up once `stop` is requested.
  std::function<std::optional<std::vector<DirectoryCountry>>(std::stop_token stop)> countries;
  // The user chose the country of the next update (empty: every country).
  std::function<void(const std::string& code)> choose;
};

// The "Ayarlar" page's row of the directory's country: a label and a list of "Tüm ülkeler" and
// the countries. It offers the built-in countries at once and the directory's own list once it
// came (fetched off the window's thread when the row is first shown; an open list is not
// changed under the pointer). A choice closing the list is told once, with the code its item
// stands for.
class DirectoryCountryRow final : public QWidget {
  Q_OBJECT

 public:
  DirectoryCountryRow(CountryRowActions actions, QWidget* parent);
  ~DirectoryCountryRow() override;

  QLabel* laDizinUlkesi() const { return m_label; }
  DropDownList* aDizinUlkesi() const { return m_list; }
  // Shows the country in use, by its code (empty: every country).
  void ShowCountry(const std::string& code);
  // The label's caption and the every-country item in the language's texts (keys 122, 123),
  // the countries named and ordered in its language.
  void ApplyTexts(const LanguageTexts& texts);
  // Whether the directory's own list is shown (it came).
  bool HasDirectoryList() const { return m_fromDirectory; }

 signals:
  // The directory's country list came and is offered.
  void countriesArrived();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Offer(const std::vector<DirectoryCountry>& countries);
  void Arrived(std::vector<DirectoryCountry> countries);
  void ClosedUp();

  CountryRowActions m_actions;
  QLabel* m_label = nullptr;
  DropDownList* m_list = nullptr;
  std::string m_code;
  QString m_everyCountry;
  std::string m_language = "tr";
  std::vector<DirectoryCountry> m_offered;
  bool m_fromDirectory = false;
  std::optional<std::vector<DirectoryCountry>> m_waiting;  // came while the list was open
  std::jthread m_fetch;
};

}  // namespace mv
