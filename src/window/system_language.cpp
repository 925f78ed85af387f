/*
 * Asks Qt for the system locale and gives its language's English name, cut to 18 characters.
 */
#include "window/system_language.h"

#include <QLocale>

#include "lang/cp1254.h"

namespace mv {

std::string SystemLanguageName() {
  QLocale::Language language = QLocale::system().language();
  // The C locale stands for no real language, yet languageToString would still return a name for
  // it.
  if (language == QLocale::AnyLanguage || language == QLocale::C) {
    return {};
  }
  return Utf8Left(QLocale::languageToString(language).toStdString(), 18);
}

}  // namespace mv
