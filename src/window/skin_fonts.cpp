/*
 * Chooses the first installed family from a fixed order of preference and returns it as a font of
 * the asked pixel height and weight.
 */
#include "window/skin_fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace mv {
namespace {

// With no listed family installed, the font keeps the application's default family; the SansSerif
// hint then guides any substitution Qt has to make. Names match without regard to case.
QFont FirstInstalled(const QStringList& families, int pixelSize, bool bold) {
  const QStringList installed = QFontDatabase::families();
  QFont font;
  for (const QString& family : families) {
    if (installed.contains(family, Qt::CaseInsensitive)) {
      font.setFamily(family);
      break;
    }
  }
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

}  // namespace

QFont TahomaFont(int pixelSize, bool bold) {
  static const QStringList families{
      QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed"),
      QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
  return FirstInstalled(families, pixelSize, bold);
}

QFont VerdanaFont(int pixelSize, bool bold) {
  static const QStringList families{QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"),
                                    QStringLiteral("Liberation Sans")};
  return FirstInstalled(families, pixelSize, bold);
}

}  // namespace mv
