/*
 * Puts a short and then an overlong Turkish text on the player bar's station and song lines. The
 * long one must be cut to the label's contents with a closing ellipsis, while text() and the hover
 * still give it whole.
 */
#include "gui/window_fixture.h"
#include "window/skin_widgets.h"

namespace mv::testing {
namespace {

using LongTextTest = WindowTest;

TEST_F(LongTextTest, StationAndSongLinesEndWithAnEllipsisAndHoverShowsTheWholeText) {
  TfrmMain& window = Show();
  const QString longText = QString::fromUtf8(
      "Şanlıurfa Merkez Türk Halk Müziği ve Türkü Radyosu - Neşet Ertaş - Gönül Dağı (Canlı "
      "Kayıt, 1988 İstanbul Konseri, Tam Sürüm, Yeniden Düzenlenmiş ve Genişletilmiş Baskı)");
  for (QLabel* label : {window.Bar().lmsgRadyoAdi(), window.Bar().lmsgCalanSarki()}) {
    SCOPED_TRACE(label->objectName().toStdString());
    auto* line = qobject_cast<ElidedLabel*>(label);
    ASSERT_NE(line, nullptr);
    line->setText(QStringLiteral("Kısa"));
    EXPECT_EQ(line->ShownText(), QStringLiteral("Kısa"));
    EXPECT_FALSE(line->IsElided());

    line->setText(longText);
    const QString shown = line->ShownText();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    const QStringList lines = shown.split(QLatin1Char('\n'));
    const QFontMetrics metrics(line->ShownFont());
    // The last line needs only its own height and the ones before it a full line spacing: three
    // lines take two spacings and one height.
    EXPECT_LE((lines.size() - 1) * metrics.lineSpacing() + metrics.height(),
              line->contentsRect().height());
    for (const QString& part : lines) {
      EXPECT_LE(metrics.horizontalAdvance(part), line->contentsRect().width());
    }
    // The start of the text shows, not a middle part.
    QString first = lines.front();
    // The ellipsis is no part of longText, so it has to go before the prefix check when the first
    // line is also the last.
    if (first.endsWith(QChar(0x2026))) first.chop(1);
    EXPECT_TRUE(longText.startsWith(first)) << first.toStdString();
    EXPECT_EQ(line->text(), longText);
    EXPECT_EQ(HoverText(line), longText);
  }
}

}  // namespace
}  // namespace mv::testing
