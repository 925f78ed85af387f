/*
 * Runs catalogue updates with a job supplied by the test, so nothing is downloaded, and checks the
 * button, the grid and the errors around it. A click on btnGuncelle starts the job on another
 * thread; its progress calls change the button's text, and its result either replaces the rows or
 * leaves the old ones. The last test checks the time text by itself, without pages.
 */
#include <QLocale>
#include <QTime>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <future>
#include <thread>

#include "base/file_io.h"
#include "pages_fixture.h"
#include "window/catalogue_time_text.h"

namespace mv::testing {
namespace {

class UpdateTest : public PagesTest {};

TEST_F(UpdateTest, RunsOffTheWindowsThreadWhileTheOldRowsStayUsable) {
  LoadCatalogue({{"Eski A"}, {"Eski B"}});
  MakePages("radio.example:8642");
  pages->ShowStationCount();
  Type("B");
  // The job waits for this promise, so the update is certain to be still running during the checks
  // before set_value().
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // The job's thread writes these three; the test reads them only after WaitForUpdate().
  std::atomic<int> runs{0};
  std::string address;
  std::thread::id jobThread;
  job = [&](const std::string& url, const TransferProgress& progress) {
    ++runs;
    address = url;
    jobThread = std::this_thread::get_id();
    // A total of 0 means the size is unknown, so the button shows the amount and no percentage:
    // 840'000 bytes become "840 KB".
    progress(840'000, 0);
    released.wait();
    return UpdateResult{
        UpdateFailure::kNone, {}, RowsOf({{"Yeni 1"}, {"Yeni 2"}, {"Yeni 3"}}, CatalogueShape())};
  };
  Click(btnGuncelle);
  EXPECT_TRUE(tKriter->text().isEmpty());
  EXPECT_TRUE(btnGuncelle->text().startsWith(QStringLiteral("       Güncelleniyor")));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return btnGuncelle->text() == QStringLiteral("       Güncelleniyor 840 KB"); }));
  // The old catalogue answers the search meanwhile, and a second click does nothing, not even
  // empty the search box.
  Type("B");
  EXPECT_EQ(Names(*Grid), std::vector<std::string>{"Eski B"});
  Click(btnGuncelle);
  EXPECT_EQ(tKriter->text(), QStringLiteral("B"));
  // A search typed now goes on over the new rows.
  Type("2");
  // "2" matches neither "Eski A" nor "Eski B", but it will match "Yeni 2", which shows below that
  // the search is applied again to the new rows.
  EXPECT_TRUE(Names(*Grid).empty());

  // Must come before WaitForUpdate(), as the job cannot end until it is released.
  release.set_value();
  WaitForUpdate();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(address, "http://radio.example:8642/radiolist.zip?t=12:34:56");
  EXPECT_NE(jobThread, std::this_thread::get_id());
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(Names(*Grid), std::vector<std::string>{"Yeni 2"});
  Type("");
  EXPECT_EQ(Names(*Grid), (std::vector<std::string>{"Yeni 1", "Yeni 2", "Yeni 3"}));
  EXPECT_EQ(btnGuncelle->text(), QStringLiteral("       Güncelle"));
  EXPECT_TRUE(errors.empty());
}

TEST_F(UpdateTest, AFailureShowsWhyAndKeepsTheOldRows) {
  // The job can fail by throwing, by returning a failure with its text, or by being cancelled. The
  // first two show one error each and a cancelled update shows none; the old rows stay in all
  // three.
  struct Case {
    std::function<UpdateResult()> run;
    std::vector<std::string> errors;
  };
  const Case cases[] = {
      {[]() -> UpdateResult { throw FileError("/data/melodivanta.lst", EACCES, "create"); },
       {UpdateFailureText(UpdateFailure::kFile, 0,
                          FileError("/data/melodivanta.lst", EACCES, "create").what())}},
      {[] {
         return UpdateResult{UpdateFailure::kNoAnswer, UpdateFailureText(UpdateFailure::kNoAnswer),
                             StationRows(CatalogueShape())};
       },
       {"Radyo listesi güncellenemedi: sunucu yanıt vermedi ya da yanıt yarıda kaldı."}},
      {[] {
         return UpdateResult{UpdateFailure::kCancelled, {}, StationRows(CatalogueShape())};
       },
       {}},
  };
  for (const Case& c : cases) {
    errors.clear();
    LoadCatalogue({{"Eski A"}, {"Eski B"}});
    MakePages();
    // The job refers to the loop's case, which is fine because UpdateAndWait() ends the update
    // within the same round.
    job = [&](const std::string&, const TransferProgress&) { return c.run(); };
    pages->ShowStationCount();
    UpdateAndWait();
    EXPECT_EQ(errors, c.errors);
    EXPECT_EQ(Names(*Grid), (std::vector<std::string>{"Eski A", "Eski B"}));
    EXPECT_EQ(lRadyoSayisi->text(), QStringLiteral("Radyo Sayısı :2 "));
    EXPECT_EQ(btnGuncelle->text(), QStringLiteral("       Güncelle"));
  }
}

TEST_F(UpdateTest, ClosingThePagesCancelsTheUpdateAndWaitsForIt) {
  MakePages();
  std::atomic<bool> started{false};
  std::atomic<bool> cancelled{false};
  // progress() returns false once the update is cancelled; that is the only way this job learns of
  // it and leaves its loop.
  job = [&](const std::string&, const TransferProgress& progress) {
    started = true;
    while (progress(0, 0)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    cancelled = true;
    return UpdateResult{UpdateFailure::kCancelled, {}, StationRows(CatalogueShape())};
  };
  Click(btnGuncelle);
  ASSERT_TRUE(QTest::qWaitFor([&] { return started.load(); }));
  // Destroying the pages has to cancel the job and wait for its end. If it returned earlier,
  // cancelled could still be false here, and the job would go on using locals of a finished test.
  pages.reset();
  EXPECT_TRUE(cancelled);
  // Delivers whatever the job's thread may still have queued, so a late error would show up in the
  // check below.
  QCoreApplication::processEvents();
  EXPECT_TRUE(errors.empty());
}

// The text goes into the address of the list, so the blank before "AM" becomes "%20". Separators
// and leading zeros follow the locale: 7:08:09 is "07:08:09" in Turkish and "7.08.09" in Finnish.
TEST(CatalogueTimeText, LongTimeFormatWithoutTheZoneAndSafeInAnAddress) {
  struct Case {
    QLocale::Language language;
    QLocale::Territory territory;
    const char* expected;
  };
  const Case cases[] = {
      {QLocale::Turkish, QLocale::Turkey, "07:08:09"},
      {QLocale::German, QLocale::Germany, "07:08:09"},
      {QLocale::Finnish, QLocale::Finland, "7.08.09"},
      {QLocale::English, QLocale::UnitedStates, "7:08:09%20AM"},
  };
  for (const Case& c : cases) {
    QLocale locale(c.language, c.territory);
    SCOPED_TRACE(locale.timeFormat(QLocale::LongFormat).toStdString());
    EXPECT_EQ(CatalogueTimeText(locale, QTime(7, 8, 9)), c.expected);
  }
}

}  // namespace
}  // namespace mv::testing
