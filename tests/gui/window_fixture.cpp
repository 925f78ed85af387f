/*
 * Drives a main window the way a user would and builds the world it runs in. The free functions
 * open a drop-down list with mouse or key events, pick or leave, and return after waiting for it
 * to close. The WindowTest methods write data files into a temporary folder, and Create() builds
 * the player wiring, the window and the about box in that order, since the later ones are given
 * parts of the earlier; they are torn down in reverse. Create() copies m_config into the window's
 * setup, so a test changes it beforehand.
 */
#include "gui/window_fixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>

#include "app/settings_record.h"
#include "base/file_io.h"
#include "catalogue/scrambler.h"
#include "catalogue/station_file.h"
#include "integrations/about_texts.h"
#include "lang/cp1254.h"

namespace mv::testing {

namespace {

// Shows the page that holds the list, as the user's click on its tab would.
void ShowPageOf(DropDownList* list) {
  // A tab page sits in the tab widget's inner stack, so the QTabWidget is the page's grandparent.
  // The walk stops at the innermost one; a list outside any tabs changes nothing.
  for (QWidget* page = list->parentWidget(); page != nullptr; page = page->parentWidget()) {
    QWidget* stack = page->parentWidget();
    if (auto* pages = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr) {
      pages->setCurrentWidget(page);
      return;
    }
  }
}

// Uses EXPECT because gtest's fatal assertions need a function that returns void.
QAbstractItemView* OpenedList(DropDownList* list) {
  QAbstractItemView* view = list->view();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(view->window())) << list->objectName().toStdString();
  return view;
}

void WaitUntilClosed(DropDownList* list) {
  // qWaitFor keeps the event loop running while it polls, which the closing needs.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !list->view()->isVisible(); }));
  // The close-up of a list closed without a pick arrives through the event loop.
  QCoreApplication::processEvents();
}

}  // namespace

void PickWithMouse(DropDownList* list, int index) {
  ShowPageOf(list);
  QTest::mouseClick(list, Qt::LeftButton);
  QAbstractItemView* view = OpenedList(list);
  // The list ignores a release within a double-click time of the press that opened it.
  QTest::qWait(QApplication::doubleClickInterval() + 50);
  // Taken after the list is on screen, when its items have been laid out. visualRect() answers in
  // viewport coordinates, so the click goes to the viewport and not to the view.
  const QRect item = view->visualRect(list->model()->index(index, 0));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
  WaitUntilClosed(list);
}

void PickWithMouse(DropDownList* list, const QString& text) {
  const int index = list->findText(text);
  // A missing text ends this function before a list is opened, but the calling test goes on.
  ASSERT_GE(index, 0) << text.toStdString();
  PickWithMouse(list, index);
}

void PickWithKeyboard(DropDownList* list, int index) {
  ShowPageOf(list);
  list->setFocus();
  QTest::keyClick(list, Qt::Key_F4);
  QAbstractItemView* view = OpenedList(list);
  // The distance from the current item gives the number of presses: from 1 to 3 is two Down, from
  // 3 to 1 two Up. For the current item itself neither loop runs and Return alone confirms it.
  const int from = list->currentIndex();
  for (int i = from; i < index; ++i) {
    QTest::keyClick(view, Qt::Key_Down);
  }
  for (int i = from; i > index; --i) {
    QTest::keyClick(view, Qt::Key_Up);
  }
  QTest::keyClick(view, Qt::Key_Return);
  WaitUntilClosed(list);
}

void LeaveWithEscape(DropDownList* list) {
  ShowPageOf(list);
  list->setFocus();
  QTest::keyClick(list, Qt::Key_F4);
  QAbstractItemView* view = OpenedList(list);
  // Moves the highlight first, so that Escape has a pending choice to drop.
  QTest::keyClick(view, Qt::Key_Down);
  QTest::keyClick(view, Qt::Key_Escape);
  WaitUntilClosed(list);
}

QString HoverText(QWidget* widget) {
  const QPoint middle = widget->rect().center();
  QHelpEvent hover(QEvent::ToolTip, middle, widget->mapToGlobal(middle));
  // sendEvent() returns after the widget has handled the event, so the text can be read at once,
  // without the usual hover delay.
  QCoreApplication::sendEvent(widget, &hover);
  return QToolTip::text();
}

WindowTest::WindowTest() {
  m_config.serviceHost = "radyo.example";
  // Named outright because this Config is not loaded from a file, where the source would follow
  // from the service host.
  m_config.catalogueSource = CatalogueSource::kService;
  m_config.shareHost = "share.example";
}

WindowTest::~WindowTest() {
  m_about.reset();
  m_window.reset();
  m_wired.reset();
}

void WindowTest::WriteLanguage(const std::string& fileName, const std::string& body) const {
  m_data.Write("language/" + fileName, body);
}

void WindowTest::WriteShippedLanguages() const {
  for (const char* name : {"English.lng", "Türkçe.lng"}) {
    WriteLanguage(name, ReadWholeFile(std::string(MV_SOURCE_DIR) + "/resources/language/" + name));
  }
}

void WindowTest::WriteSettings(const TSettingsRecord& record) const {
  WriteSettingsFile(DataFile("melodivanta.dta"), record);
}

TSettingsRecord WindowTest::StoredSettings() const {
  std::optional<TSettingsRecord> record = ReadSettingsFile(DataFile("melodivanta.dta"));
  if (!record) {
    // ADD_FAILURE() does not leave the function; the caller goes on with a default record.
    ADD_FAILURE() << "no settings record";
    return {};
  }
  return *record;
}

void WindowTest::WriteCatalogue(int rows) const {
  StationRows stations(CatalogueShape());
  for (int i = 0; i < rows; ++i) {
    StationRecord record;
    // Ids count from 1, names and codes from 0: the first row is id 1, "Station 0", "code0".
    record.setInteger(StationField::kId, i + 1);
    record.setText(StationField::kRadyoAdi, "Station " + std::to_string(i), 40);
    record.setInteger(StationField::kDinlemeSayisi, 0);
    record.setText(StationField::kRadyoKodu, "code" + std::to_string(i), 30);
    stations.append(record);
  }
  WriteFileAtomically(DataFile("melodivanta.lst"), BuildStationFile(stations));
}

void WindowTest::WriteFavourites(const std::vector<std::string>& names) const {
  StationRows stations(FavouritesShape());
  for (std::size_t i = 0; i < names.size(); ++i) {
    StationRecord record;
    record.setText(StationField::kRadyoAdi, Utf8ToCp1254(names[i]), 40);
    // Scrambled with the keys in m_config at this moment, so a test with keys of its own sets them
    // before writing favourites.
    record.setText(StationField::kUrl,
                   ScrambleText("http://127.0.0.1:1/" + std::to_string(i), m_config.scrambleKeys()),
                   62);
    stations.append(record);
  }
  WriteFileAtomically(DataFile("melodivanta.fvr"), BuildStationFile(stations));
}

TfrmMain& WindowTest::Create(std::vector<std::string> arguments) {
  // A second call replaces the first window. Assigning m_wired while the old window lives would
  // destroy the player under it.
  m_about.reset();
  m_window.reset();
  m_wired.reset();
  MainWindowSetup setup = SetupInFolder(m_data.path());
  setup.config = m_config;
  setup.arguments = std::move(arguments);
  m_wired = std::make_unique<WiredPlayer>(WiredPlayer::Setup{m_audio,
                                                             m_edges.ticks,
                                                             m_config.serviceHost,
                                                             setup.paths.HistoryFile(),
                                                             m_config.volume,
                                                             {},
                                                             {}},
                                          m_edges.messages, m_messenger);
  MainWindowServices services = m_edges.Services(m_audio);
  services.streamOpener = &m_streams;
  services.history = &m_wired->history;
  if (m_realCatalogueUpdate) services.catalogueUpdater = nullptr;
  // Runs after the fakes are filled in, so a test's own services win over them.
  if (m_addServices) m_addServices(services);
  m_window = std::make_unique<TfrmMain>(m_wired->player, m_wired->texts, services, setup);
  m_wired->Attach(*m_window, m_notifier, m_edges.tray);
  m_about = std::make_unique<TfrmHakkinda>(MakeAboutTexts(m_config.serviceHost), m_window->Links());
  m_window->SetAboutBox(m_about.get());
  return *m_window;
}

TfrmMain& WindowTest::Show(std::vector<std::string> arguments) {
  // The arguments count only when the window is created here; after an earlier Create() they are
  // ignored.
  if (!m_window) {
    Create(std::move(arguments));
  }
  m_window->show();
  return *m_window;
}

void WindowTest::OpenOnPlayer(const std::string& url) {
  // Needs a window: Create() or Show() comes first.
  RadioPlayer& player = m_window->Player();
  player.SetBufferingPause(std::chrono::milliseconds(0));
  // A copy with just the address changed, so the station keeps its name and code.
  CurrentStation station = player.Snapshot().station;
  station.StationUrl = url;
  player.Play(station);
  while (player.RunningWorkers() > 0) QCoreApplication::processEvents();
  // One more round delivers what a worker queued just before it ended.
  QCoreApplication::processEvents();
}

QRect WindowTest::ScreenArea() const {
  return QGuiApplication::primaryScreen()->geometry();
}

}  // namespace mv::testing
