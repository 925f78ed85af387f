// The settings page's listening rows: levelling, the ListenBrainz token and its status.

#include "window/listening_settings.h"

#include <QLabel>
#include <QLineEdit>

#include "window/control_makers.h"
#include "window/guarded.h"
#include "window/skin_fonts.h"
#include "window/skin_widgets.h"

namespace mv {

// Places the rows at fixed positions whose right edges meet at 394: 302 + 92 for the list, 176 +
// 218 for the token, 30 + 364 for the status. The list has no items until ApplyTexts fills it.
ListeningSettings::ListeningSettings(ListeningSettingsActions actions, QWidget* parent)
    : QWidget(parent), m_actions(std::move(actions)) {
  setObjectName(QStringLiteral("ListeningSettings"));
  setFixedSize(404, 112);
  auto label = [this](const QRect& place, const char* name, Qt::Alignment alignment) {
    QLabel* made = PlainLabel(this, place, name);
    made->setAlignment(alignment | Qt::AlignVCenter);
    made->setFont(TahomaFont(11, true));
    return made;
  };
  m_laSesEsitle = label(QRect(10, 0, 286, 21), "laSesEsitle", Qt::AlignRight);
  m_aSesEsitle = new DropDownList(this);
  m_aSesEsitle->setObjectName(QStringLiteral("aSesEsitle"));
  m_aSesEsitle->setGeometry(302, 0, 92, 21);
  m_aSesEsitle->setFont(TahomaFont(11));
  m_laSesEsitle->setBuddy(m_aSesEsitle);

  m_laListenBrainz = label(QRect(10, 30, 160, 21), "laListenBrainz", Qt::AlignRight);
  m_txtListenBrainz = new QLineEdit(this);
  m_txtListenBrainz->setObjectName(QStringLiteral("txtListenBrainz"));
  m_txtListenBrainz->setGeometry(176, 30, 218, 21);
  // A secret: masked, and never offered to the clipboard or the input method's history.
  m_txtListenBrainz->setEchoMode(QLineEdit::Password);
  m_txtListenBrainz->setAttribute(Qt::WA_InputMethodEnabled, false);
  m_laListenBrainz->setBuddy(m_txtListenBrainz);
  // Clear of the settings page's scroll bar, on the left.
  m_lListenBrainzDurum = label(QRect(30, 58, 364, 42), "lListenBrainzDurum", Qt::AlignLeft);
  // Replaces the font that the shared label maker has just set.
  m_lListenBrainzDurum->setFont(TahomaFont(10));
  m_lListenBrainzDurum->setWordWrap(true);
  // Keeps QLabel from guessing at rich text, so markup characters in a status appear as written.
  m_lListenBrainzDurum->setTextFormat(Qt::PlainText);

  connect(m_aSesEsitle, &DropDownList::closedUp, this,
          [this] { RunGuarded([this] { aSesEsitlePropertiesCloseUp(); }, m_actions.showError); });
  // Enter and loss of focus both end an edit, so this can fire without a change; the handler
  // compares with m_token to drop those.
  connect(m_txtListenBrainz, &QLineEdit::editingFinished, this, [this] {
    RunGuarded([this] { txtListenBrainzEditingFinished(); }, m_actions.showError);
  });
}

// Can be called again for another language. The items' order carries meaning: index 0 is yes and 1
// is no, as in m_levellingTag.
void ListeningSettings::ApplyTexts(const LanguageTexts& texts) {
  m_laSesEsitle->setText(QString::fromStdString(texts.Text("213")));
  m_laListenBrainz->setText(QString::fromStdString(texts.Text("214")));
  m_aSesEsitle->clear();
  m_aSesEsitle->addItem(QString::fromStdString(texts.FirstChoiceText()));
  m_aSesEsitle->addItem(QString::fromStdString(texts.SecondChoiceText()));
  // Clearing the list lost its selection, which the stored tag restores.
  m_aSesEsitle->setCurrentIndex(m_levellingTag);
}

void ListeningSettings::ShowLevelling(bool on) {
  m_levellingTag = on ? 0 : 1;
  // Before ApplyTexts the list is empty; the tag alone is kept and selected once the items exist.
  if (m_aSesEsitle->count() > 0) m_aSesEsitle->setCurrentIndex(m_levellingTag);
}

void ListeningSettings::ShowToken(const std::string& token) {
  // Remembered as the token in use, so leaving the field unedited does not hand it to useToken
  // again.
  m_token = token;
  m_txtListenBrainz->setText(QString::fromStdString(token));
}

void ListeningSettings::ShowScrobblerStatus(const std::string& text) {
  m_lListenBrainzDurum->setText(QString::fromStdString(text));
}

void ListeningSettings::aSesEsitlePropertiesCloseUp() {
  const int chosen = m_aSesEsitle->currentIndex();
  // Index -1 means nothing is selected, and closing the list on the same item is no change. Going
  // from 1 to 0 calls switchLevelling(true).
  if (chosen < 0 || chosen == m_levellingTag) return;
  m_levellingTag = chosen;
  m_actions.switchLevelling(chosen == 0);
}

void ListeningSettings::txtListenBrainzEditingFinished() {
  // Trimmed before comparing: with "abc" in use, "abc " changes nothing. An emptied field passes
  // "" on, which means no token.
  const std::string token = m_txtListenBrainz->text().trimmed().toStdString();
  if (token == m_token) return;
  m_actions.useToken(token);
  // Only once it is kept: a token that could not be is tried again at the next edit.
  m_token = token;
}

}  // namespace mv
