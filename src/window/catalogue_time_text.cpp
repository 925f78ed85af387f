#include "window/catalogue_time_text.h"

#include <QLocale>
#include <QTime>
#include <QUrl>

namespace mv {
namespace {

// Removes the time-zone letters of a Qt time format (outside quoted text) and the blanks that
// joined them to the rest.
QString WithoutTimeZone(const QString& format) {
  QString result;
  bool quoted = false;
  for (QChar c : format) {
    if (c == u'\'') quoted = !quoted;
    if (!quoted && c == u't') continue;
    result += c;
  }
  return result.simplified();
}

}  // namespace

std::string CatalogueTimeText(const QLocale& locale, const QTime& time) {
  QString text = locale.toString(time, WithoutTimeZone(locale.timeFormat(QLocale::LongFormat)));
  return QUrl::toPercentEncoding(text.trimmed(), ":.,-_~").toStdString();
}

}  // namespace mv
