/*
 * Supplies the countries a listener can choose from, out of a built-in table or the directory's
 * own list. A fetched list is parsed, checked, given Turkish names from the table and sorted
 * before it is returned; a server that fails or names no country gives way to the next. For a
 * window in another language, CountriesInLanguage renames and reorders a finished list through
 * ICU. The only state kept is the sorted built-in list, made at its first use.
 */
#include "catalogue/directory_countries.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <unordered_set>
#include <utility>

#include "base/log.h"
#include "catalogue/directory_stations.h"
#include "catalogue/turkish_collation.h"
#include "lang/cp1254.h"
#include "lang/utf8.h"

namespace mv {
namespace {

// Both pointers refer to string literals in UTF-8, which live as long as the program.
struct KnownCountry {
  const char* code;
  const char* name;
};

// Ordered by code for reading only: CountryName searches from the start and BuiltInCountries sorts
// by name. A code must appear once, as a second entry would never be found by name but would show
// twice in the built-in list.
constexpr KnownCountry kKnownCountries[] = {
    {"AE", "Birleşik Arap Emirlikleri"},
    {"AF", "Afganistan"},
    {"AL", "Arnavutluk"},
    {"AM", "Ermenistan"},
    {"AR", "Arjantin"},
    {"AT", "Avusturya"},
    {"AU", "Avustralya"},
    {"AZ", "Azerbaycan"},
    {"BA", "Bosna-Hersek"},
    {"BE", "Belçika"},
    {"BG", "Bulgaristan"},
    {"BR", "Brezilya"},
    {"BY", "Belarus"},
    {"CA", "Kanada"},
    {"CH", "İsviçre"},
    {"CL", "Şili"},
    {"CN", "Çin"},
    {"CO", "Kolombiya"},
    {"CY", "Kıbrıs"},
    {"CZ", "Çekya"},
    {"DE", "Almanya"},
    {"DK", "Danimarka"},
    {"DZ", "Cezayir"},
    {"EE", "Estonya"},
    {"EG", "Mısır"},
    {"ES", "İspanya"},
    {"FI", "Finlandiya"},
    {"FR", "Fransa"},
    {"GB", "Birleşik Krallık"},
    {"GE", "Gürcistan"},
    {"GR", "Yunanistan"},
    {"HR", "Hırvatistan"},
    {"HU", "Macaristan"},
    {"ID", "Endonezya"},
    {"IE", "İrlanda"},
    {"IL", "İsrail"},
    {"IN", "Hindistan"},
    {"IQ", "Irak"},
    {"IR", "İran"},
    {"IS", "İzlanda"},
    {"IT", "İtalya"},
    {"JO", "Ürdün"},
    {"JP", "Japonya"},
    {"KG", "Kırgızistan"},
    {"KR", "Güney Kore"},
    {"KW", "Kuveyt"},
    {"KZ", "Kazakistan"},
    {"LB", "Lübnan"},
    {"LT", "Litvanya"},
    {"LU", "Lüksemburg"},
    {"LV", "Letonya"},
    {"LY", "Libya"},
    {"MA", "Fas"},
    {"MD", "Moldova"},
    {"ME", "Karadağ"},
    {"MK", "Kuzey Makedonya"},
    {"MT", "Malta"},
    {"MX", "Meksika"},
    {"MY", "Malezya"},
    {"NG", "Nijerya"},
    {"NL", "Hollanda"},
    {"NO", "Norveç"},
    {"NZ", "Yeni Zelanda"},
    {"PK", "Pakistan"},
    {"PL", "Polonya"},
    {"PT", "Portekiz"},
    {"QA", "Katar"},
    {"RO", "Romanya"},
    {"RS", "Sırbistan"},
    {"RU", "Rusya"},
    {"SA", "Suudi Arabistan"},
    {"SE", "İsveç"},
    {"SI", "Slovenya"},
    {"SK", "Slovakya"},
    {"SY", "Suriye"},
    {"TJ", "Tacikistan"},
    {"TM", "Türkmenistan"},
    {"TN", "Tunus"},
    {"TR", "Türkiye"},
    {"UA", "Ukrayna"},
    {"US", "Amerika Birleşik Devletleri"},
    {"UZ", "Özbekistan"},
    {"ZA", "Güney Afrika"},
};

// What the list reads: a short answer, soon.
FetchLimits CountryLimits(const FetchLimits& base) {
  // The size limit is replaced outright, while the two times are only ever lowered: a base stall
  // time of 30 seconds becomes 10, one of 5 stays 5.
  FetchLimits limits = base;
  limits.maxBytes = 4u << 20;
  limits.stallSeconds = std::min(limits.stallSeconds, 10L);
  limits.deadline.seconds = std::min(limits.deadline.seconds, 20L);
  return limits;
}

// Accepts plain ASCII capitals alone, so the caller raises the letters first.
bool IsCountryCode(std::string_view code) {
  return code.size() == 2 &&
         std::all_of(code.begin(), code.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// Ranks the names in their code page 1254 form and sorts the countries by rank; the displayed
// UTF-8 names are not changed.
void SortByName(std::vector<DirectoryCountry>& countries) {
  std::vector<std::string> names;
  names.reserve(countries.size());
  for (const DirectoryCountry& country : countries) names.push_back(Utf8ToCp1254(country.name));
  // These are views into `names`, which must not be altered until the ranks are there.
  std::vector<std::string_view> views(names.begin(), names.end());
  // Without a ranking each country gets rank 0, and the stable sort then leaves the order as it
  // was.
  const std::vector<int> ranks = RankInTurkish(views).value_or(std::vector<int>(names.size()));
  std::vector<std::pair<int, DirectoryCountry>> ranked;
  ranked.reserve(countries.size());
  // Each country is paired with its rank before sorting, because ranks[i] belongs to countries[i]
  // only in the original order.
  for (std::size_t i = 0; i < countries.size(); ++i) ranked.emplace_back(ranks[i], countries[i]);
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < countries.size(); ++i) countries[i] = std::move(ranked[i].second);
}

}  // namespace

std::string CountryName(std::string_view code) {
  for (const KnownCountry& known : kKnownCountries) {
    if (code == known.code) return known.name;
  }
  // Returning the code itself is also how ParseDirectoryCountries notices that the table has no
  // name.
  return std::string(code);
}

const std::vector<DirectoryCountry>& BuiltInCountries() {
  // Built and sorted once, at the first call; C++ makes this initialisation thread-safe, and the
  // returned reference stays valid.
  static const std::vector<DirectoryCountry> countries = [] {
    std::vector<DirectoryCountry> list;
    for (const KnownCountry& known : kKnownCountries) list.push_back({known.code, known.name});
    SortByName(list);
    return list;
  }();
  return countries;
}

std::vector<DirectoryCountry> ParseDirectoryCountries(std::string_view json) {
  // With exceptions switched off, malformed text gives a discarded value, which is no array
  // either, so one test covers both cases.
  const nlohmann::json answer = nlohmann::json::parse(json, nullptr, false);
  if (!answer.is_array()) throw DirectoryDataError("the country list is no JSON array");
  std::vector<DirectoryCountry> countries;
  std::unordered_set<std::string> seen;
  for (const nlohmann::json& item : answer) {
    if (!item.is_object()) continue;
    const auto code = item.find("iso_3166_1");
    const auto stations = item.find("stationcount");
    // An entry lacking a usable code or a positive whole station count is skipped; it does not
    // spoil the rest of the list.
    if (code == item.end() || !code->is_string() || stations == item.end() ||
        !stations->is_number_integer() || stations->get<long long>() <= 0) {
      continue;
    }
    std::string upper = code->get<std::string>();
    // Plain ASCII arithmetic keeps the locale out of it: "it" becomes "IT" even where a Turkish
    // locale would pair i with a dotted capital.
    for (char& c : upper) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    // The set holds codes already raised to capitals, so "tr" after "TR" is a repeat; the first
    // entry is kept.
    if (!IsCountryCode(upper) || !seen.insert(upper).second) continue;
    std::string name = CountryName(upper);
    // A country the program has no Turkish name for keeps the directory's, when it has one.
    if (name == upper) {
      if (const auto given = item.find("name"); given != item.end() && given->is_string()) {
        std::string text = given->get<std::string>();
        // The name goes on to the window and the collation as UTF-8, so a broken or empty one is
        // passed over and the code stays as the name.
        if (!text.empty() && IsValidUtf8(text)) name = std::move(text);
      }
    }
    countries.push_back({std::move(upper), std::move(name)});
  }
  SortByName(countries);
  return countries;
}

std::optional<std::vector<DirectoryCountry>> FetchDirectoryCountries(
    const DirectorySettings& settings, const TransferProgress& progress) {
  for (const std::string& server : FindDirectoryServers(settings)) {
    const std::string url = server + "/json/countries";
    FetchedBody fetched =
        FetchToMemory(url, settings.agent, CountryLimits(settings.limits), progress);
    // A cancelled request stops the search at once; other failures move on to the next server.
    if (fetched.failure == TransferFailure::kCancelled) return std::nullopt;
    if (fetched.failure != TransferFailure::kNone) {
      LogWarning("directory", AddressForLog(url) + " gave no country list");
      continue;
    }
    try {
      std::vector<DirectoryCountry> countries = ParseDirectoryCountries(fetched.body);
      // An array without a single usable entry is treated like a failed server, so a returned list
      // is never empty.
      if (!countries.empty()) return countries;
      LogWarning("directory", AddressForLog(url) + " named no country");
    } catch (const DirectoryDataError& error) {
      LogWarning("directory", AddressForLog(url) + ": " + error.what());
    }
  }
  return std::nullopt;
}

std::vector<DirectoryCountry> CountriesInLanguage(std::vector<DirectoryCountry> countries,
                                                  std::string_view language) {
  // The list is taken to be in Turkish names and order already and goes back untouched.
  if (language == "tr") return countries;
  const icu::Locale shownIn(language.empty() ? "en" : std::string(language).c_str());
  for (DirectoryCountry& country : countries) {
    icu::UnicodeString name;
    // A locale with an empty language and just a region is how ICU is asked for a country's name:
    // "DE" shown in "en" gives "Germany".
    icu::Locale("", country.code.c_str()).getDisplayCountry(shownIn, name);
    // ICU gives the code back for a region it has no name of.
    if (name.isEmpty() || name == icu::UnicodeString::fromUTF8(country.code)) continue;
    country.name.clear();
    name.toUTF8String(country.name);
  }
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Collator> order(icu::Collator::createInstance(shownIn, status));
  // Without a collator the names are already translated but keep the order they came in. U_FAILURE
  // lets ICU's warnings pass, such as a fallback to the default rules.
  if (U_FAILURE(status) || !order) return countries;
  std::stable_sort(countries.begin(), countries.end(),
                   [&order](const DirectoryCountry& a, const DirectoryCountry& b) {
                     // A fresh status for each comparison, since ICU functions do nothing when
                     // handed one that already holds an error.
                     UErrorCode failed = U_ZERO_ERROR;
                     return order->compareUTF8(a.name, b.name, failed) == UCOL_LESS;
                   });
  return countries;
}

}  // namespace mv
