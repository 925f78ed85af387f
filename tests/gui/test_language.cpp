/*
 * Checks that the texts of a language file reach the window, the tray menu and the about box, both
 * at the start and when the language is changed while the window is open. Small files written by a
 * test show which key feeds which control and what happens to empty or absent keys; the shipped
 * files are tested for completeness and for leftovers of the other language. The files must be in
 * place before Show, which lists them and takes the first language from its lang= argument or else
 * from the stored settings. Later changes go through the aDilSecim box, as a user would make them.
 */
#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <algorithm>

#include "app/settings_record.h"
#include "base/file_io.h"
#include "gui/window_fixture.h"
#include "lang/profile.h"
#include "window/directory_country_row.h"
#include "window/settings_page.h"
#include "window/skin_widgets.h"
#include "window/tray_menu.h"

namespace mv::testing {
namespace {

using LanguageTest = WindowTest;

// The captions of the columns belong to the grid's model, not to a widget with a text of its own.
std::string ColumnCaption(QTableView* view, int column) {
  return view->model()->headerData(column, Qt::Horizontal).toString().toStdString();
}

TEST_F(LanguageTest, EveryKeyReachesItsControl) {
  std::string file = "[LangOptions]\n";
  // Each key's text is the letter T and its own number, so a control fed by the wrong key shows
  // which one it got.
  const char* keys[] = {"001", "002", "003", "004", "005", "007", "008", "009", "010",
                        "011", "012", "023", "024", "025", "026", "027", "028", "029",
                        "030", "031", "032", "034", "035", "037", "038", "039", "040",
                        "041", "042", "043", "044", "045", "046", "047", "048", "089"};
  for (const char* key : keys) {
    file += std::string(key) + "=T" + key + "\n";
  }
  WriteLanguage("Deneme.lng", file);
  // The argument names the file without its extension.
  TfrmMain& window = Show({"lang=Deneme"});
  auto text = [](const auto* control) { return control->text().toStdString(); };

  EXPECT_EQ(text(window.Bar().lmsgCalanSarki()), "T001");
  EXPECT_EQ(text(window.Bar().lBilgi()), "T002");
  EXPECT_EQ(text(window.Bar().lRadyoListesi()), "T003");
  EXPECT_EQ(text(window.Pages().lArama()), "T004");
  // The window itself puts seven blanks before this caption; they are no part of the file's text.
  EXPECT_EQ(text(window.Pages().btnGuncelle()), "       T005");
  // The text is followed by the number of stations and a blank: T007, then 0, then the blank.
  EXPECT_EQ(text(window.Pages().lRadyoSayisi()), "T0070 ");
  EXPECT_EQ(ColumnCaption(window.Pages().Grid(), 0), "T008");
  EXPECT_EQ(ColumnCaption(window.Pages().GridFavorilerim(), 0), "T008");
  EXPECT_EQ(ColumnCaption(window.Pages().Grid(), 1), "T042");
  EXPECT_EQ(ColumnCaption(window.Pages().GridFavorilerim(), 2), "T009");
  EXPECT_EQ(ColumnCaption(window.Pages().Grid(), 3), "T010");
  EXPECT_EQ(text(window.Tray().mmAc()), "T011");
  EXPECT_EQ(text(window.Tray().mmKapat()), "T012");
  EXPECT_EQ(window.Pages().PageControl()->tabText(0).toStdString(), "T023");
  EXPECT_EQ(window.Pages().PageControl()->tabText(1).toStdString(), "T041");
  QTabWidget* pages = window.Pages().PageControl();
  // The tab is looked up by its page, so the check holds wherever the settings page stands among
  // the tabs.
  EXPECT_EQ(pages->tabText(pages->indexOf(&window.Settings())).toStdString(), "T024");
  EXPECT_EQ(text(window.Settings().laDilSecim()), "T025");
  EXPECT_EQ(text(window.Settings().laAcilistaSonCalanRadyoyuAc()), "T026");
  EXPECT_EQ(text(window.Settings().laMSNSecim()), "T027");
  EXPECT_EQ(text(window.Settings().laUstteGoster()), "T028");
  EXPECT_EQ(text(window.Settings().laGorevCubugundaGoster()), "T029");
  EXPECT_EQ(text(window.Settings().laBildirimGoster()), "T089");
  // 030 and 031 are the two answers shared by the option boxes: 030 is item 0 and 031 is item 1.
  EXPECT_EQ(window.Settings().aBildirimGoster()->itemText(0).toStdString(), "T030");
  EXPECT_EQ(window.Settings().aMSNSecim()->itemText(0).toStdString(), "T030");
  EXPECT_EQ(window.Settings().aMSNSecim()->itemText(1).toStdString(), "T031");
  EXPECT_EQ(text(window.Pages().lWebSayfasi()), "T032");
  EXPECT_EQ(text(window.Pages().lProgramFacebookPaylas()), "T034");
  EXPECT_EQ(text(window.Pages().lRadyoFacebookPaylas()), "T035");
  EXPECT_EQ(text(m_about->lYazilim()), "T037");
  EXPECT_EQ(text(m_about->lWeb()), "T038");
  EXPECT_EQ(text(m_about->lEmail()), "T039");
  EXPECT_EQ(text(window.Pages().lFavorilerimeEkle()), "T040");
  EXPECT_EQ(text(window.Pages().lFavorilerimdenCikar()), "T043");
  // One key feeds two places, the title of the group and the label that opens the subject.
  EXPECT_EQ(window.Pages().grpRadyoEkle()->title().toStdString(), "T044");
  EXPECT_EQ(text(window.Pages().lRadyoEkle()), "T044");
  EXPECT_EQ(text(window.Pages().lYeniRadyoAdi()), "T045");
  EXPECT_EQ(text(window.Pages().lYeniRadyoUrl()), "T046");
  EXPECT_EQ(text(window.Pages().btnYeniRadyoKaydet()), "T047");
  EXPECT_EQ(text(window.Pages().btnYeniRadyoKapat()), "T048");
}

TEST_F(LanguageTest, EmptySongTextLeavesTheOtherCaptions) {
  // The key is there with an empty value, which differs from a key that is absent: the song line
  // goes empty, while the absent keys keep their built-in Turkish texts.
  WriteLanguage("Bos.lng", "[LangOptions]\n001=\n");
  TfrmMain& window = Show({"lang=Bos"});
  EXPECT_EQ(window.Bar().lmsgCalanSarki()->text(), QString());
  EXPECT_EQ(window.Texts().DefaultNowPlayingText(), "");
  EXPECT_EQ(window.Texts().ConnectingText(), "Bağlanıyor..");
  EXPECT_EQ(window.Bar().lBilgi()->text(), QStringLiteral("Bilgi"));
  EXPECT_EQ(window.Pages().btnGuncelle()->text(), QStringLiteral("       Güncelle"));
  // With 030 and 031 absent as well, the option boxes still need both of their answers.
  EXPECT_EQ(window.Settings().aUstteGoster()->count(), 2);
}

TEST_F(LanguageTest, AboutDescriptionSentencesGoOnLinesOfTheirOwn) {
  // Each full stop followed by a blank becomes a line break, and the stop goes with it. The last
  // stop has no blank after it and stays, so the text ends in "Third."
  WriteLanguage("English.lng", "[LangOptions]\n036=First sentence. Second sentence. Third.\n");
  Show({"lang=English"});
  EXPECT_EQ(m_about->lAciklama()->text(),
            QStringLiteral("First sentence\r\nSecond sentence\r\nThird."));
}

TEST_F(LanguageTest, ListOfLanguageFiles) {
  // Two files whose names differ only in the case of the extension, which takes a file system that
  // tells case apart. One is listed without its extension and the other by its full name, so the
  // two items can be told apart.
  WriteLanguage("Deutsch.LNG", "[LangOptions]\n002=Info\n");
  WriteLanguage("Deutsch.Lng", "[LangOptions]\n002=Über\n");
  WriteLanguage("English.lng", "[LangOptions]\n002=About\n");
  TfrmMain& window = Show();
  QStringList items;
  for (int i = 0; i < window.Settings().aDilSecim()->count(); ++i)
    items << window.Settings().aDilSecim()->itemText(i);
  // Sorted because the order in which the box lists the files is not under test.
  items.sort();
  EXPECT_EQ(items, (QStringList{"Deutsch", "Deutsch.Lng", "English"}));

  // Each item finds the file it was listed from, whatever the case of its extension.
  struct Choice {
    const char* item;
    const char* caption;
  };
  for (const Choice& c :
       {Choice{"Deutsch", "Info"}, Choice{"Deutsch.Lng", "Über"}, Choice{"English", "About"}}) {
    // After each pick the window, the box, a caption and the stored settings must all agree, so a
    // choice is saved at once and not only on closing.
    PickWithMouse(window.Settings().aDilSecim(), QString::fromUtf8(c.item));
    EXPECT_EQ(window.LanguageName(), c.item);
    EXPECT_EQ(window.Settings().aDilSecim()->currentText(), QString::fromUtf8(c.item));
    EXPECT_EQ(window.Bar().lBilgi()->text(), QString::fromUtf8(c.caption));
    EXPECT_EQ(StoredSettings().LanguageName, c.item);
  }
}

TEST_F(LanguageTest, ClosingTheListWithoutAChoiceKeepsTheLanguageInUse) {
  // Without an English file the fallback is in use but is none of the items.
  WriteLanguage("Türkçe.lng", "[LangOptions]\n002=Hakkında\n");
  TfrmMain& window = Show({"lang=Yok"});
  const QString shown = window.Bar().lBilgi()->text();
  // No file is called Yok, so nothing in the box is chosen and its index is -1.
  ASSERT_EQ(window.Settings().aDilSecim()->currentIndex(), -1);
  LeaveWithEscape(window.Settings().aDilSecim());
  EXPECT_EQ(window.Bar().lBilgi()->text(), shown);
  // At index -1 a combo box shows its placeholder, and that is how the name of the language in use
  // stays readable without being an item.
  EXPECT_EQ(window.Settings().aDilSecim()->placeholderText(), QStringLiteral("English"));
  EXPECT_EQ(StoredSettings().LanguageName, "English");
}

TEST_F(LanguageTest, SwitchKeepsTheOptionChoices) {
  TSettingsRecord record;
  // The options are a mix of 0 and 1, so neither a reset to the first item nor one to the last
  // could pass unnoticed.
  record.OpenLastStationIndex = 1;
  record.MessengerIndex = 0;
  record.StayOnTopIndex = 1;
  record.TaskbarIndex = 0;
  record.LanguageName = "English";
  WriteSettings(record);
  WriteLanguage("English.lng", "[LangOptions]\n030=Yes\n031=No\n");
  WriteLanguage("Türkçe.lng", "[LangOptions]\n030=Evet\n031=Hayır\n");
  // No lang= argument here: the stored name, English, decides.
  TfrmMain& window = Show();
  PickWithMouse(window.Settings().aDilSecim(), QStringLiteral("Türkçe"));
  // The index stays and the text changes: index 1 goes from No to Hayır, and index 0 from Yes to
  // Evet.
  EXPECT_EQ(window.Settings().aAcilistaSonCalanRadyoyuAc()->currentText(), QStringLiteral("Hayır"));
  EXPECT_EQ(window.Settings().aMSNSecim()->currentText(), QStringLiteral("Evet"));
  EXPECT_EQ(window.Settings().aUstteGoster()->currentIndex(), 1);
  EXPECT_EQ(window.Settings().aGorevCubugundaGoster()->currentIndex(), 0);
  // Refilling a box can move its index for a moment; that must not be saved as if the user had
  // chosen it.
  EXPECT_EQ(StoredSettings().OpenLastStationIndex, 1);
}

TEST_F(LanguageTest, ShippedFilesGiveEveryKeyItsText) {
  for (const char* name : {"English.lng", "Türkçe.lng"}) {
    // Reads the files in the source tree, not copies in the test's data folder.
    std::string path = std::string(MV_SOURCE_DIR) + "/resources/language/" + name;
    ProfileSection section(ProfileBytesToText(ReadWholeFile(path)), "LangOptions");
    for (std::string_view key : LanguageTexts::Keys()) {
      std::optional<std::string> text = section.Value(key);
      // Must stop the test when a key is missing, since the text is dereferenced below.
      ASSERT_TRUE(text.has_value()) << name << " " << key;
      // 033 is read and used nowhere.
      if (key != "033") {
        EXPECT_FALSE(text->empty()) << name << " " << key;
      }
    }
  }
}

TEST_F(LanguageTest, SwitchingBackToTheShippedTurkishFileTurnsTheAboutBoxTurkish) {
  WriteShippedLanguages();
  TfrmMain& window = Show({"lang=English"});
  // Shows that the about box really was English before, so the Turkish texts below come from the
  // change.
  EXPECT_EQ(m_about->lYazilim()->text(), QStringLiteral("Software :"));
  PickWithMouse(window.Settings().aDilSecim(), QStringLiteral("Türkçe"));
  EXPECT_EQ(m_about->lYazilim()->text(), QStringLiteral("Yazılım :"));
  EXPECT_EQ(m_about->lWeb()->text(), QStringLiteral("Web :"));
  EXPECT_EQ(m_about->lEmail()->text(), QStringLiteral("Email :"));
  EXPECT_TRUE(m_about->lAciklama()->text().startsWith(QStringLiteral("Melodivanta Player ")));
  // A word of English left in the description would mean that it was not replaced.
  EXPECT_FALSE(m_about->lAciklama()->text().contains(QStringLiteral("free")));
}

class ShippedLanguageTest : public WindowTest {
 protected:
  // Runs before the body of each test, so the shipped files are there when Show looks for them.
  ShippedLanguageTest() { WriteShippedLanguages(); }
};

// Every text the window shows comes from the language in use: none of the other is left.
TEST_F(ShippedLanguageTest, TheEnglishFileLeavesNoTurkishText) {
  TfrmMain& window = Show({"lang=English"});
  // Letters that Turkish has and English does not, among them the dotless ı and the dotted İ.
  const QString turkishOnly = QStringLiteral("çğıöşüÇĞİÖŞÜ");
  std::vector<std::string> turkish;
  // The about box is searched as a root of its own beside the window.
  for (QWidget* root : {static_cast<QWidget*>(&window), static_cast<QWidget*>(m_about.get())}) {
    for (QWidget* widget : root->findChildren<QWidget*>()) {
      QString shown;
      if (auto* label = qobject_cast<QLabel*>(widget)) shown = label->text();
      if (auto* button = qobject_cast<QAbstractButton*>(widget)) shown = button->text();
      // The text stays empty for widgets that are neither label nor button, but the hint is looked
      // at for each widget.
      for (const QString& text : {shown, widget->toolTip()}) {
        if (std::any_of(text.begin(), text.end(), [&](QChar c) { return turkishOnly.contains(c); }))
          turkish.push_back(widget->objectName().toStdString() + ": " + text.toStdString());
      }
    }
  }
  // Compared with an empty list, not tested with empty(), so a failure prints the name and text of
  // each offender.
  EXPECT_EQ(turkish, std::vector<std::string>());
  EXPECT_EQ(m_about->Label3()->text(), QStringLiteral("the Melodivanta team"));
}

// The country list follows the language chosen: its names and their order.
TEST_F(ShippedLanguageTest, TheCountriesAreNamedInTheLanguageChosen) {
  TfrmMain& window = Show({"lang=Türkçe"});
  auto countries = [&] {
    std::vector<std::string> names;
    const DropDownList* list = window.Settings().CountryRow()->aDizinUlkesi();
    // Starts at 1: the entry at 0 is not counted among the countries.
    for (int i = 1; i < list->count(); ++i) names.push_back(list->itemText(i).toStdString());
    return names;
  };
  auto before = [](const std::vector<std::string>& names, const char* a, const char* b) {
    const auto at = [&](const char* name) { return std::find(names.begin(), names.end(), name); };
    // Both names must be found first. A missing name would stand at end() and could otherwise pass
    // for one that comes later.
    return at(a) != names.end() && at(b) != names.end() && at(a) < at(b);
  };
  EXPECT_TRUE(before(countries(), "Almanya", "Birleşik Krallık"));
  PickWithMouse(window.Settings().aDilSecim(), QStringLiteral("English"));
  const std::vector<std::string> english = countries();
  EXPECT_TRUE(before(english, "Germany", "United Kingdom"));
  // The Turkish names must be gone, not merely joined by the English ones.
  EXPECT_EQ(std::count(english.begin(), english.end(), "Almanya"), 0);
  PickWithMouse(window.Settings().aDilSecim(), QStringLiteral("Türkçe"));
  EXPECT_TRUE(before(countries(), "Almanya", "Birleşik Krallık"));
}

// Qt's own dialogs (file dialogs, the buttons of message boxes) follow the language chosen.
TEST_F(ShippedLanguageTest, QtsOwnDialogsSpeakTheLanguageChosen) {
  TfrmMain& window = Show({"lang=English"});
  const QString lookIn = QStringLiteral("Look in:");
  // translate gives the source text back when no translator knows it, so English needs no
  // translation loaded.
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), lookIn);
  PickWithMouse(window.Settings().aDilSecim(), QStringLiteral("Türkçe"));
  EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), lookIn)
      << "qtbase_tr.qm (qt6-translations-l10n) is installed";
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("İptal"));
  // The way back is taken with the keyboard, so both ways of choosing are covered. The source text
  // returns only if the Turkish translation is no longer in use.
  PickWithKeyboard(window.Settings().aDilSecim(),
                   window.Settings().aDilSecim()->findText(QStringLiteral("English")));
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), lookIn);
}

// A title the station named stays on the song line through a change of language; without one
// the line takes the new language's now-playing text.
TEST_F(ShippedLanguageTest, SwitchingLanguageKeepsTheSongLine) {
  TfrmMain& window = Show({"lang=Türkçe"});
  // Nothing has played yet, so the line shows the now-playing text of the language and follows the
  // first change.
  EXPECT_EQ(window.Bar().lmsgCalanSarki()->text(),
            QStringLiteral("Online müzik dinlemenin keyfini yaşayın!.."));
  PickWithMouse(window.Settings().aDilSecim(), QStringLiteral("English"));
  EXPECT_EQ(window.Bar().lmsgCalanSarki()->text(),
            QStringLiteral("Enjoy listening to music online!.."));

  FakeStreamScript script;
  // The sync fired below must carry this same handle to reach the stream.
  script.handle = 9;
  script.tags[BASS_TAG_META] = {"StreamTitle='Barış Manço - Gülpembe';"};
  m_audio.ScriptStream("http://127.0.0.1:1/a", script);
  OpenOnPlayer("http://127.0.0.1:1/a");
  m_audio.FireSync(9, BASS_SYNC_META);
  // Runs what the sync left in the event queue before the line is read.
  QCoreApplication::processEvents();
  ASSERT_EQ(window.Bar().lmsgCalanSarki()->text(), QStringLiteral("Barış Manço - Gülpembe"));
  // From here the line holds the station's title and not a text of the language, so the change
  // must pass it by.
  PickWithMouse(window.Settings().aDilSecim(), QStringLiteral("Türkçe"));
  EXPECT_EQ(window.Bar().lmsgCalanSarki()->text(), QStringLiteral("Barış Manço - Gülpembe"));
}

}  // namespace
}  // namespace mv::testing
