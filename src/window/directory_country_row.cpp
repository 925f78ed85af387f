/*
 * Fills a drop-down of countries at once from the built-in list, and again from the directory's
 * list, which a worker thread fetches after the row is first shown. Each refill goes through
 * Offer, which ends by selecting m_code again, so the choice survives a new list or language. A
 * fetched list comes back to the window's thread as a queued call and waits in m_waiting while the
 * drop-down is open; closing it delivers the list.
 */
#include "window/directory_country_row.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QMetaObject>

#include "window/control_makers.h"
#include "window/skin_fonts.h"
#include "window/skin_widgets.h"

namespace mv {

DirectoryCountryRow::DirectoryCountryRow(CountryRowActions actions, QWidget* parent)
    : QWidget(parent), m_actions(std::move(actions)) {
  setObjectName(QStringLiteral("DizinUlkesi"));
  m_label = PlainLabel(this, QRect(0, 0, 286, 21), "laDizinUlkesi");
  const LanguageTexts defaults;
  m_label->setText(QString::fromStdString(defaults.Text("122")));
  m_everyCountry = QString::fromStdString(defaults.Text("123"));
  m_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_label->setFont(TahomaFont(11, true));
  m_list = new DropDownList(this);
  m_list->setObjectName(QStringLiteral("aDizinUlkesi"));
  m_list->setGeometry(292, 0, 92, 21);
  m_list->setFont(TahomaFont(11));
  // The names are longer than the box.
  m_list->view()->setMinimumWidth(220);
  m_label->setBuddy(m_list);
  Offer(BuiltInCountries());
  connect(m_list, &DropDownList::closedUp, this, [this] { ClosedUp(); });
}

// The fetch gives up at its next progress; its answer is dropped with this object.
DirectoryCountryRow::~DirectoryCountryRow() = default;

void DirectoryCountryRow::ShowCountry(const std::string& code) {
  m_code = code;
  int item = m_list->findData(QString::fromStdString(code));
  if (item < 0) {
    // A code of the ini that no list names is offered as it is.
    const std::vector<DirectoryCountry> named =
        CountriesInLanguage({{code, CountryName(code)}}, m_language);
    m_list->addItem(QString::fromStdString(named.front().name), QString::fromStdString(code));
    item = m_list->count() - 1;
  }
  m_list->setCurrentIndex(item);
}

void DirectoryCountryRow::ApplyTexts(const LanguageTexts& texts) {
  // An empty text keeps the caption.
  if (const QString label = QString::fromStdString(texts.Text("122")); !label.isEmpty()) {
    m_label->setText(label);
  }
  if (const QString every = QString::fromStdString(texts.Text("123")); !every.isEmpty()) {
    m_everyCountry = every;
  }
  m_language = texts.QtLanguageCode();
  // Offer assigns its argument to m_offered, so it gets a copy here, not a reference to that same
  // member.
  Offer(std::vector<DirectoryCountry>(m_offered));
}

void DirectoryCountryRow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A jthread stays joinable after its function has returned, so showing the row again starts no
  // second fetch, even when the first brought nothing.
  if (m_fetch.joinable() || !m_actions.countries) return;
  // The worker holds its own copy of the callback and touches no widget. m_fetch is the last
  // member, so it is destroyed first: that requests the stop and joins while the object the queued
  // call names still exists.
  m_fetch = std::jthread([this, fetch = m_actions.countries](std::stop_token stop) {
    std::optional<std::vector<DirectoryCountry>> countries = fetch(stop);
    if (!countries || stop.stop_requested()) return;
    QMetaObject::invokeMethod(
        this,
        [this, countries = std::move(*countries)]() mutable { Arrived(std::move(countries)); },
        Qt::QueuedConnection);
  });
}

void DirectoryCountryRow::Offer(const std::vector<DirectoryCountry>& countries) {
  m_offered = countries;
  m_list->clear();
  m_list->addItem(m_everyCountry, QString());
  for (const DirectoryCountry& country : CountriesInLanguage(countries, m_language)) {
    m_list->addItem(QString::fromStdString(country.name), QString::fromStdString(country.code));
  }
  ShowCountry(m_code);
}

void DirectoryCountryRow::Arrived(std::vector<DirectoryCountry> countries) {
  if (m_list->view()->isVisible()) {
    m_waiting = std::move(countries);
    return;
  }
  m_fromDirectory = true;
  Offer(countries);
  emit countriesArrived();
}

void DirectoryCountryRow::ClosedUp() {
  const std::string chosen = m_list->currentData().toString().toStdString();
  if (chosen != m_code) {
    // The new code is stored before a waiting list is delivered below, so that refill selects what
    // the user just chose.
    m_code = chosen;
    if (m_actions.choose) m_actions.choose(chosen);
  }
  if (m_waiting) {
    // Emptied before the call, because Arrived may park the list in m_waiting again if the view is
    // still visible.
    std::vector<DirectoryCountry> countries = std::move(*m_waiting);
    m_waiting.reset();
    Arrived(std::move(countries));
  }
}

}  // namespace mv
