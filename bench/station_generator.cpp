/*
 * Builds catalogues for the benchmarks from fixed word lists and one seeded random generator.
 * GenerateCatalogue fills a record on each pass and appends it to the rows, whose shape also gives
 * the width for each text. Words from the lists go from UTF-8 to CP1254 on the way in, and kUrl
 * and kWeb are scrambled with the caller's keys. BenchStationCount stands apart: GenerateCatalogue
 * takes its count as an argument and does not consult it.
 */
#include "station_generator.h"

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "lang/cp1254.h"

namespace mv::bench {
namespace {

// Words are picked by remainder of the list's size, so adding or removing one in any of these
// lists changes the generated rows.
const std::vector<std::string> kPrefixes = {
    "Radyo",     "Kral",       "Süper", "Power",   "Best",    "Alem",      "Joy",   "Metro",
    "Slow",      "Number One", "Kanal", "Şehir",   "Güneş",   "Yıldız",    "Özgür", "Çağrı",
    "İmaj",      "Dost",       "Huzur", "Anadolu", "Akdeniz", "Karadeniz", "Ege",   "Başkent",
    "Gökkuşağı", "Işık",       "Umut",  "Sevda",   "Dünya"};
const std::vector<std::string> kSuffixes = {"FM",   "Radyo",  "Türk",  "Pop", "Arabesk", "Haber",
                                            "Spor", "Klasik", "Müzik", "Aşk", "Gençlik", "Show"};
const std::vector<std::string> kCities = {
    "İstanbul",  "Ankara",    "İzmir",     "Bursa",         "Antalya",    "Adana",   "Konya",
    "Gaziantep", "Şanlıurfa", "Kocaeli",   "Mersin",        "Diyarbakır", "Hatay",   "Manisa",
    "Kayseri",   "Samsun",    "Balıkesir", "Kahramanmaraş", "Van",        "Aydın",   "Denizli",
    "Tekirdağ",  "Muğla",     "Eskişehir", "Trabzon",       "Ordu",       "Malatya", "Erzurum",
    "Sivas",     "Çanakkale", "Çorum",     "Iğdır",         "Ağrı",       "Düzce",   "Kırşehir",
    "Niğde",     "Uşak",      "Zonguldak", "Bolu",          "Edirne",     "KKTC",    "Almanya"};
const std::vector<std::string> kGenres = {"Pop",
                                          "Türk Halk Müziği",
                                          "Türk Sanat Müziği",
                                          "Arabesk",
                                          "Rock",
                                          "Slow",
                                          "Haber",
                                          "Spor",
                                          "Dini",
                                          "Klasik",
                                          "Caz",
                                          "Fantezi",
                                          "Yabancı Pop",
                                          "Karışık",
                                          "Türkü",
                                          "Nostalji"};
const std::vector<std::string> kAreas = {"Ulusal", "Yerel", "Bölgesel", "İnternet"};

}  // namespace

// Unset, zero, negative or non-numeric values all give the default: "5000" yields 5000, while "-3"
// and "abc" yield 100000.
int BenchStationCount() {
  const char* count = std::getenv("MV_BENCH_STATIONS");
  int rows = count != nullptr ? std::atoi(count) : 0;
  return rows > 0 ? rows : 100000;
}

StationRows GenerateCatalogue(int count, const ScrambleKeys& keys) {
  StationShape shape = CatalogueShape();
  StationRows rows(shape);
  // All draws come off this one sequence, so adding, dropping or moving a draw alters the values
  // after it. Plain remainders are used because the standard fixes mt19937's output but not that
  // of its distributions.
  std::mt19937 random(1254);
  auto pick = [&](const std::vector<std::string>& words) { return words[random() % words.size()]; };
  auto put = [&](StationRecord& record, StationField field, const std::string& bytes) {
    record.setText(field, bytes, shape.width(field));
  };
  // One record serves all rows. Without the clear() on each pass, a row that gets no logo would
  // keep the one before it.
  StationRecord record;
  for (int i = 0; i < count; ++i) {
    record.clear();
    std::string city = pick(kCities);
    std::string name = pick(kPrefixes);
    // About one name in three ends in the station's own city, so a search for that city can match
    // both fields: "Kral Ankara" with kSehir "Ankara".
    name.append(" ").append(random() % 3 == 0 ? city : pick(kSuffixes));
    if (random() % 4 == 0) name.append(" ").append(std::to_string(random() % 100));
    std::string code = "radyo" + std::to_string(i);
    // The address starts at 38 to 40 characters and grows by random letters. The limit is drawn
    // anew before each letter, from 40 to 62, so stopping gets likelier as the text grows: 1 in 23
    // at 40 characters, certain at 62.
    std::string url = "http://yayin" + std::to_string(random() % 500) +
                      ".radyosunucu.com.tr:" + std::to_string(8000 + random() % 1000) + "/";
    while (url.size() < 40 + random() % 23) url += static_cast<char>('a' + random() % 26);
    record.setInteger(StationField::kId, i + 1);
    put(record, StationField::kRadyoAdi, Utf8ToCp1254(name));
    put(record, StationField::kUrl, ScrambleText(url, keys));
    put(record, StationField::kWeb, ScrambleText("http://www." + code + ".com.tr", keys));
    put(record, StationField::kSehir, Utf8ToCp1254(city));
    record.setInteger(StationField::kDinlemeSayisi, static_cast<std::int32_t>(random() % 100000));
    put(record, StationField::kYayinTarzi, Utf8ToCp1254(pick(kGenres)));
    put(record, StationField::kYayinAlani, Utf8ToCp1254(pick(kAreas)));
    // Gives 88.0 to 107.9: a whole part of 88 to 107 and one decimal.
    put(record, StationField::kFrekans,
        std::to_string(88 + random() % 20) + "." + std::to_string(random() % 10));
    put(record, StationField::kRadyoKodu, code);
    // The directory's columns, as its stations carry them: most have a logo.
    if (random() % 5 != 0) {
      // Stored as plain text, unlike kUrl and kWeb. The row number in the code makes each logo
      // address different.
      put(record, StationField::kLogo, "https://www." + code + ".com.tr/favicon.ico");
    }
    put(record, StationField::kKodek, random() % 4 == 0 ? "AAC+" : "MP3");
    record.setInteger(StationField::kBitHizi, random() % 2 == 0 ? 128 : 64);
    record.setInteger(StationField::kOySayisi, static_cast<std::int32_t>(random() % 500));
    record.setInteger(StationField::kSonKontrol, random() % 20 == 0 ? 0 : 1);
    rows.append(record);
  }
  return rows;
}

}  // namespace mv::bench
