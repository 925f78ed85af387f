// The update's texts in both shipped languages fit their places, on a plain screen and, built
// with MV_TEST_SCALE_FACTOR, at twice the size: the progress keeps its number and its "%", a text
// that cannot fit ends with "…" and shows whole as the hint, and the count says for a moment that
// the update succeeded and with how many stations, even when their number did not change.

#include <atomic>
#include <thread>

#include "app/caption_rules.h"
#include "base/file_io.h"
#include "lang/language_file.h"
#include "lang/text_util.h"
#include "pages_fixture.h"
#include "window/skin_widgets.h"

namespace mv::testing {
namespace {

struct Progress {
  long long received;
  long long total;
};

constexpr Progress kProgress[] = {
    {0, 0}, {240, 1000}, {1000, 1000}, {840'000, 0}, {12'300'000, 0}, {123'400'000, 0},
};

class UpdateTextsTest : public PagesTest, public ::testing::WithParamInterface<const char*> {
 protected:
  UpdateTextsTest() {
    texts = ReadLanguageFile(GetParam(), {MV_SOURCE_DIR "/resources/language"}).texts;
    window.setStyleSheet(
        QString::fromStdString(ReadWholeFile(MV_SOURCE_DIR "/resources/skin/skin.qss")));
  }

  // The button's text fits it, or ends with "…" and its hint is the whole text.
  void ExpectFits(const QString& whole) {
    const QString shown = btnGuncelle->text();
    SCOPED_TRACE(whole.toStdString() + " shown as " + shown.toStdString());
    EXPECT_LE(QFontMetrics(btnGuncelle->font()).horizontalAdvance(shown),
              btnGuncelle->contentsRect().width());
    if (shown == whole) {
      EXPECT_TRUE(btnGuncelle->toolTip().isEmpty());
    } else {
      EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
      EXPECT_EQ(btnGuncelle->toolTip(), whole.trimmed());
    }
  }
};

TEST_P(UpdateTextsTest, ProgressAndResultFitTheirPlaces) {
#ifdef MV_TEST_SCALE_FACTOR
  EXPECT_EQ(window.devicePixelRatio(), 2);
#endif
  std::vector<Station> stations(1200, Station{"Radyo"});
  LoadCatalogue(stations);
  updatedNotice = std::chrono::milliseconds(300);
  MakePages();
  pages->ShowStationCount();
  std::atomic<int> next{0};
  job = [&](const std::string&, const TransferProgress& progress) {
    for (int i = 0; i < static_cast<int>(std::size(kProgress)); ++i) {
      while (next <= i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      std::this_thread::sleep_for(std::chrono::milliseconds(120));
      progress(kProgress[i].received, kProgress[i].total);
    }
    while (next <= static_cast<int>(std::size(kProgress))) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return UpdateResult{UpdateFailure::kNone, {}, RowsOf(stations, CatalogueShape())};
  };
  Click(btnGuncelle);
  for (const Progress& step : kProgress) {
    const QString whole = QString::fromStdString(
        UpdateButtonCaption(UpdateProgressText(texts.UpdatingText(), step.received, step.total)));
    ++next;
    ASSERT_TRUE(QTest::qWaitFor([&] {
      return btnGuncelle->text() == whole || btnGuncelle->toolTip() == whole.trimmed();
    })) << whole.toStdString();
    ExpectFits(whole);
    // A percentage is the number the user waits for: it shows whole ("Güncelleniyor 24%").
    if (step.total > 0) {
      EXPECT_EQ(btnGuncelle->text(), whole);
    }
  }
  ++next;
  WaitForUpdate();
  ExpectFits(QString::fromStdString(UpdateButtonCaption(texts.UpdateText())));
  auto* count = qobject_cast<ElidedLabel*>(lRadyoSayisi);
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->text().toStdString(), FormatWithInteger(texts.Text("104"), 1200));
  EXPECT_FALSE(count->IsElided());
  EXPECT_TRUE(QTest::qWaitFor([&] {
    return count->text().toStdString() == StationCountCaption(texts.StationCountText(), 1200);
  }));
  EXPECT_TRUE(errors.empty());
}

std::string LanguageOf(const ::testing::TestParamInfo<const char*>& language) {
  return std::string(language.param) == "English" ? "English" : "Turkish";
}

INSTANTIATE_TEST_SUITE_P(ShippedLanguages, UpdateTextsTest, ::testing::Values("Türkçe", "English"),
                         LanguageOf);

}  // namespace
}  // namespace mv::testing
