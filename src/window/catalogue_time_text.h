#pragma once

#include <string>

class QLocale;
class QTime;

namespace mv {

// The time of day as the catalogue address carries it: the locale's long time format without
// its time-zone name, so hours, minutes and seconds come in the locale's order and with its
// separators. Any character left that an address cannot carry as it is (the blank before a
// locale's AM/PM mark, a letter outside ASCII) is percent-encoded.
std::string CatalogueTimeText(const QLocale& locale, const QTime& time);

}  // namespace mv
