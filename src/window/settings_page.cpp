// The settings page: its lists, what each choice does, and the settings record they stand for.

#include "window/settings_page.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include "window/control_makers.h"
#include "window/guarded.h"
#include "window/skin_fonts.h"
#include "window/skin_widgets.h"

namespace mv {

SettingsPage::SettingsPage(SettingsActions actions, QWidget* parent)
    : QWidget(parent), m_actions(std::move(actions)) {
  setObjectName(QStringLiteral("tabAyarlar"));
  // More rows than the page's height scroll; the page's white shows through. The scroll bar
  // stands on the left, where the right-aligned captions leave room, not over the lists.
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setLayoutDirection(Qt::RightToLeft);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  m_body = new QWidget;
  m_body->setAutoFillBackground(false);
  // The body would otherwise inherit the right-to-left direction, and Qt would mirror the
  // captions' right alignment to the left.
  m_body->setLayoutDirection(Qt::LeftToRight);
  scroll->setWidget(m_body);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scroll);
  struct Row {
    const char* labelName;
    const char* listName;
    const char* caption;
  };
  // This order is shared by m_labels, the keys in ApplyTexts and the list numbers picked out after
  // the loop. A row added or moved has to change in all of them, and kRowCount has to match.
  static constexpr Row kRows[] = {
      {"laDilSecim", "aDilSecim", "Dil"},
      {"laAcilistaSonCalanRadyoyuAc", "aAcilistaSonCalanRadyoyuAc",
       "Açılışta son dinlenen radyoyu çalmaya başla"},
      {"laMSNSecim", "aMSNSecim", "Şarkı bilgilerini Messenger'e gönder"},
      {"laUstteGoster", "aUstteGoster", "Programı her zaman pencerelerin üzerinde tut"},
      {"laGorevCubugundaGoster", "aGorevCubugundaGoster", "Görev çubuğunda göster"},
      {"laBildirimGoster", "aBildirimGoster", "Şarkı değişince bildirim göster"},
      {"laUykuyaGecme", "aUykuyaGecme", "Çalarken uykuya geçme"},
  };
  std::array<DropDownList*, kRowCount> lists{};
  int top = 12;
  for (std::size_t i = 0; i < lists.size(); ++i) {
    const Row& row = kRows[i];
    QLabel* label = PlainLabel(m_body, QRect(10, top, 286, 21), row.labelName);
    label->setText(QString::fromUtf8(row.caption));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFont(TahomaFont(11, true));
    auto* list = new DropDownList(m_body);
    list->setObjectName(QString::fromLatin1(row.listName));
    list->setGeometry(302, top, 92, 21);
    list->setFont(TahomaFont(11));
    // Assistive technology names a box by the label beside it.
    label->setBuddy(list);
    m_labels[i] = label;
    lists[i] = list;
    top += 30;
  }
  m_aDilSecim = lists[0];
  // Rows 1 to 4 must keep the order of the OptionList values, through which the accessors reach
  // m_options. The connections below use those accessors, so this has to be done first.
  m_options = {lists[1], lists[2], lists[3], lists[4]};
  m_aBildirimGoster = lists[5];
  m_aUykuyaGecme = lists[6];
  m_countryRow = new DirectoryCountryRow(m_actions.country, m_body);
  m_countryRow->setGeometry(10, top, 384, 21);
  // Seven rows take `top` from 12 to 222, where the country row stands; added rows begin at 252. A
  // scroll area leaves its widget's size alone by default, so the body's fixed size sets how far
  // the page scrolls.
  m_rowsBottom = top + 30;
  m_body->setFixedSize(404, m_rowsBottom);

  // The connection holds its own copies of `this` and the member pointer, so it goes on working
  // after this local lambda is gone.
  auto closeUp = [this](DropDownList* list, void (SettingsPage::*handler)()) {
    connect(list, &DropDownList::closedUp, this,
            [this, handler] { RunGuarded([&] { (this->*handler)(); }, m_actions.showError); });
  };
  closeUp(m_aDilSecim, &SettingsPage::aDilSecimPropertiesCloseUp);
  closeUp(aAcilistaSonCalanRadyoyuAc(), &SettingsPage::aAcilistaSonCalanRadyoyuAcPropertiesCloseUp);
  closeUp(aMSNSecim(), &SettingsPage::aMSNSecimPropertiesCloseUp);
  closeUp(aUstteGoster(), &SettingsPage::aUstteGosterPropertiesCloseUp);
  closeUp(aGorevCubugundaGoster(), &SettingsPage::aGorevCubugundaGosterPropertiesCloseUp);
  closeUp(m_aBildirimGoster, &SettingsPage::aBildirimGosterPropertiesCloseUp);
  closeUp(m_aUykuyaGecme, &SettingsPage::aUykuyaGecmePropertiesCloseUp);
}

// The height is read once, so `rows` must have its final size by now: 60 pixels added at 252 move
// the next start to 312. setParent puts the widget at (0, 0) and hides it, so move() and show()
// have to follow it.
void SettingsPage::AddRows(QWidget* rows) {
  rows->setParent(m_body);
  rows->move(0, m_rowsBottom);
  m_rowsBottom += rows->height();
  m_body->setFixedSize(404, m_rowsBottom);
  rows->show();
}

std::vector<QWidget*> SettingsPage::TabOrder() const {
  return {m_aDilSecim,  m_options[0],      m_options[1],  m_options[2],
          m_options[3], m_aBildirimGoster, m_aUykuyaGecme, m_countryRow->aDizinUlkesi()};
}

// The search runs on the growing list, so a name repeated within `names` is added once. The
// language in use is not looked up again here, so ShowLanguage has to come afterwards.
void SettingsPage::AddLanguages(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    QString item = QString::fromStdString(name);
    if (m_aDilSecim->findText(item, Qt::MatchExactly) < 0) {
      m_aDilSecim->addItem(item);
    }
  }
}

// findText gives -1 for a name without an item; that clears the selection, and the box shows the
// placeholder instead.
void SettingsPage::ShowLanguage(const std::string& name) {
  m_languageInUse = name;
  int item = m_aDilSecim->findText(QString::fromStdString(name), Qt::MatchExactly);
  m_aDilSecim->setCurrentIndex(item);
  m_aDilSecim->setPlaceholderText(QString::fromStdString(name));
}

void SettingsPage::ApplyTexts(const LanguageTexts& texts) {
  static constexpr const char* kLabelKeys[] = {"025", "026", "027", "028", "029", "089", "113"};
  for (std::size_t i = 0; i < m_labels.size(); ++i) {
    // An empty text keeps the caption.
    QString text = QString::fromStdString(texts.Text(kLabelKeys[i]));
    if (!text.isEmpty()) m_labels[i]->setText(text);
  }
  RebuildOptionLists(texts);
  m_countryRow->ApplyTexts(texts);
}

// clear() drops the selection with the items, so it is put back from the tags, which carry the
// choices across a change of language.
void SettingsPage::RebuildOptionLists(const LanguageTexts& texts) {
  auto rebuild = [&texts](DropDownList* list, int tag) {
    list->clear();
    list->addItem(QString::fromStdString(texts.FirstChoiceText()));
    list->addItem(QString::fromStdString(texts.SecondChoiceText()));
    list->setCurrentIndex(tag);
  };
  for (int i = 0; i < kOptionCount; ++i) rebuild(m_options[i], m_optionTags[i]);
  rebuild(m_aBildirimGoster, m_notificationTag);
  rebuild(m_aUykuyaGecme, m_keepAwakeTag);
}

// Before ApplyTexts the list has no items to select, so only the tag is kept and
// RebuildOptionLists selects it later. The two calls may thus come in either order; ShowKeepAwake
// works the same way.
void SettingsPage::ShowNotifications(bool on) {
  m_notificationTag = on ? kYes : kNo;
  if (m_aBildirimGoster->count() > 0) m_aBildirimGoster->setCurrentIndex(m_notificationTag);
}

void SettingsPage::ShowKeepAwake(bool on) {
  m_keepAwakeTag = on ? kYes : kNo;
  if (m_aUykuyaGecme->count() > 0) m_aUykuyaGecme->setCurrentIndex(m_keepAwakeTag);
}

// Only the tags change here and the boxes follow at the next ApplyTexts, so that has to come after
// this call. An unreadable file leaves the tags as they were.
std::optional<TSettingsRecord> SettingsPage::ReadStored(const std::string& file) {
  std::optional<TSettingsRecord> record = ReadSettingsFile(file);
  if (record) m_optionTags = StoredOptionIndexes(*record);
  return record;
}

void SettingsPage::Store(const std::string& file, const CurrentStation& station,
                         const std::string& languageName) const {
  // The choices come from the boxes, not the tags, so the lists must be filled first: an empty one
  // gives index -1.
  OptionIndexes selected;
  for (int i = 0; i < kOptionCount; ++i) {
    selected[i] = m_options[i]->currentIndex();
  }
  WriteSettingsFile(file, BuildSettingsRecord(station, m_aDilSecim->currentText().toStdString(),
                                              languageName, selected));
}

// The conditional yields a new string even for m_languageInUse, so ShowLanguage may reassign that
// member during the call. An exception from chooseLanguage skips the store.
void SettingsPage::aDilSecimPropertiesCloseUp() {
  // A language in use that is not among the items (the fallback without its file) is the box's
  // text while nothing is chosen: closing the list keeps it.
  m_actions.chooseLanguage(
      m_aDilSecim->currentIndex() < 0 ? m_languageInUse : m_aDilSecim->currentText().toStdString());
  m_actions.store();
}

// The tag is updated so that the next rebuild of the lists selects this choice again; the other
// option handlers do so for the same reason.
void SettingsPage::aAcilistaSonCalanRadyoyuAcPropertiesCloseUp() {
  m_optionTags[kOpenLastStation] = aAcilistaSonCalanRadyoyuAc()->currentIndex();
  m_actions.store();
}

void SettingsPage::aMSNSecimPropertiesCloseUp() {
  m_optionTags[kMessenger] = aMSNSecim()->currentIndex();
  // The action takes `off`, so the second item, index 1, sends true and the first sends false.
  m_actions.switchMessenger(m_optionTags[kMessenger] == 1);
  m_actions.store();
}

// The choice is stored before it is applied, so an exception from store() leaves the window as it
// was. The action gets the index itself, not a bool.
void SettingsPage::aUstteGosterPropertiesCloseUp() {
  m_optionTags[kStayOnTop] = aUstteGoster()->currentIndex();
  m_actions.store();
  m_actions.applyStayOnTop(m_optionTags[kStayOnTop]);
}

void SettingsPage::aGorevCubugundaGosterPropertiesCloseUp() {
  m_optionTags[kTaskbar] = aGorevCubugundaGoster()->currentIndex();
  m_actions.store();
}

void SettingsPage::aBildirimGosterPropertiesCloseUp() {
  m_notificationTag = m_aBildirimGoster->currentIndex();
  // store() is not called, as the settings record does not hold this choice; the same goes for the
  // keep-awake list.
  m_actions.switchNotifications(m_notificationTag == kYes);
}

void SettingsPage::aUykuyaGecmePropertiesCloseUp() {
  m_keepAwakeTag = m_aUykuyaGecme->currentIndex();
  m_actions.switchKeepAwake(m_keepAwakeTag == kYes);
}

}  // namespace mv
