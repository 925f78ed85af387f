#include "catalogue/directory_stations.h"

#include <algorithm>
#include <array>
#include <climits>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "base/text_trim.h"
#include "lang/cp1254.h"
#include "lang/text_util.h"
#include "lang/utf8.h"

namespace mv {
namespace {

constexpr std::string_view kCodePrefix = "rb.";
constexpr std::string_view kBase64Url =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// The members of a station the conversion reads; every other member is stepped over.
enum class Member { kNone, kName, kUrl, kUrlResolved, kHomepage, kState, kTags, kCountry,
                    kCountryCode, kUuid, kClickCount };

Member MemberOf(std::string_view key) {
  static constexpr std::array<std::pair<std::string_view, Member>, 10> kMembers = {{
      {"name", Member::kName},
      {"url", Member::kUrl},
      {"url_resolved", Member::kUrlResolved},
      {"homepage", Member::kHomepage},
      {"state", Member::kState},
      {"tags", Member::kTags},
      {"country", Member::kCountry},
      {"countrycode", Member::kCountryCode},
      {"stationuuid", Member::kUuid},
      {"clickcount", Member::kClickCount},
  }};
  for (const auto& [name, member] : kMembers) {
    if (name == key) return member;
  }
  return Member::kNone;
}

struct DirectoryStation {
  std::string name, url, urlResolved, homepage, state, tags, country, countryCode, uuid;
  long long clicks = 0;

  std::string* text(Member member) {
    switch (member) {
      case Member::kName: return &name;
      case Member::kUrl: return &url;
      case Member::kUrlResolved: return &urlResolved;
      case Member::kHomepage: return &homepage;
      case Member::kState: return &state;
      case Member::kTags: return &tags;
      case Member::kCountry: return &country;
      case Member::kCountryCode: return &countryCode;
      case Member::kUuid: return &uuid;
      default: return nullptr;
    }
  }
};

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// The characters of a UTF-8 text that code page 1254 holds, as 1254 bytes; the others are
// dropped, controls become blanks, runs of blanks one blank, and the ends are trimmed.
// `dropped`, when given, learns whether a character was lost.
std::string HeldIn1254(std::string_view utf8, bool* dropped = nullptr) {
  std::string out;
  out.reserve(utf8.size());
  auto put = [&out](char byte) {
    if (byte == ' ' && (out.empty() || out.back() == ' ')) return;
    out.push_back(byte);
  };
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    auto byte = static_cast<unsigned char>(utf8[pos]);
    if (byte < 0x80) {
      put(IsControl(byte) ? ' ' : static_cast<char>(byte));
      ++pos;
      continue;
    }
    std::size_t start = pos;
    char32_t c = 0;
    if (!NextUtf8(utf8, pos, c)) {
      if (dropped) *dropped = true;
      continue;
    }
    if (IsControl(c)) {
      put(' ');
      continue;
    }
    std::string held = Utf8ToCp1254(utf8.substr(start, pos - start));
    if (held == "?") {
      if (dropped) *dropped = true;
      continue;
    }
    put(held[0]);
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// A text cut to `width` characters, without the blank the cut may leave at its end.
std::string_view Fitted(std::string_view text, int width) {
  std::string_view cut = CutText(text, width);
  while (!cut.empty() && cut.back() == ' ') cut.remove_suffix(1);
  return cut;
}

// The tags in their order, each that still fits joined by ", ".
std::string FittingTags(std::string_view tags, int width) {
  std::string out;
  std::size_t start = 0;
  while (start <= tags.size()) {
    std::size_t end = std::min(tags.find(',', start), tags.size());
    std::string tag = HeldIn1254(tags.substr(start, end - start));
    start = end + 1;
    if (tag.empty()) continue;
    std::size_t needed = out.empty() ? tag.size() : out.size() + 2 + tag.size();
    if (needed > static_cast<std::size_t>(width)) continue;
    if (!out.empty()) out += ", ";
    out += tag;
  }
  return out;
}

// Reads the answer member by member and converts each station as its object closes, so the
// document is never held as a tree.
class StationReader final : public nlohmann::json_sax<nlohmann::json> {
 public:
  StationReader(const StationShape& shape, const ScrambleKeys& keys, std::string_view country)
      : m_shape(shape), m_keys(keys), m_country(country), m_result{StationRows(shape)} {}

  DirectoryConversion take() { return std::move(m_result); }
  const std::string& error() const { return m_error; }

  bool null() override { return scalar(); }
  bool boolean(bool) override { return scalar(); }
  bool number_integer(number_integer_t value) override { return number(value); }
  bool number_unsigned(number_unsigned_t value) override {
    return number(static_cast<long long>(std::min<number_unsigned_t>(value, LLONG_MAX)));
  }
  bool number_float(number_float_t value, const string_t&) override {
    return number(static_cast<long long>(std::clamp<double>(value, 0, INT32_MAX)));
  }
  bool string(string_t& value) override {
    if (!scalar()) return false;
    if (m_depth == 2) {
      if (std::string* text = m_station.text(m_member)) *text = std::move(value);
    }
    return true;
  }
  bool binary(binary_t&) override { return scalar(); }
  bool key(string_t& name) override {
    m_member = m_depth == 2 ? MemberOf(name) : Member::kNone;
    return true;
  }
  bool start_object(std::size_t) override {
    if (m_depth == 0) return fail("the answer is no list of stations");
    if (m_depth == 1) m_station = {};
    ++m_depth;
    m_member = Member::kNone;
    return true;
  }
  bool end_object() override {
    if (--m_depth == 1) finishStation();
    return true;
  }
  bool start_array(std::size_t) override {
    if (m_depth == 1) return fail("a list inside the list of stations");
    ++m_depth;
    m_member = Member::kNone;
    return true;
  }
  bool end_array() override {
    --m_depth;
    return true;
  }
  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception&) override {
    return fail("the answer breaks off or is no JSON at byte " + std::to_string(position));
  }

 private:
  bool fail(std::string message) {
    m_error = std::move(message);
    return false;
  }
  bool scalar() {
    if (m_depth == 0) return fail("the answer is no list of stations");
    if (m_depth == 1) return fail("a value that is no station in the list of stations");
    return true;
  }
  bool number(long long value) {
    if (!scalar()) return false;
    if (m_depth == 2 && m_member == Member::kClickCount) m_station.clicks = value;
    return true;
  }

  void finishStation() {
    DirectoryStation& s = m_station;
    if (!m_country.empty() && !EqualsIgnoringAsciiCase(Trim(s.countryCode), m_country)) return;
    std::string_view address = Trim(s.urlResolved);
    if (address.empty()) address = Trim(s.url);
    if (address.empty()) {
      ++m_result.withoutAddress;
      return;
    }
    std::string_view uuid = Trim(s.uuid);
    if (!uuid.empty() && !m_seen.emplace(uuid).second) {
      ++m_result.duplicates;
      return;
    }
    bool changed = false;
    std::string url = ScrambleText(HeldIn1254(address, &changed), m_keys);
    if (changed || !Whole(url, StationField::kUrl)) {
      ++m_result.unstorableAddress;
      return;
    }

    StationRecord& record = m_record;
    record.clear();
    record.setInteger(StationField::kId, m_result.rows.size() + 1);
    setText(StationField::kRadyoAdi, HeldIn1254(s.name));
    record.setText(StationField::kUrl, url, m_shape.width(StationField::kUrl));
    if (std::string_view homepage = Trim(s.homepage); !homepage.empty()) {
      changed = false;
      std::string web = ScrambleText(HeldIn1254(homepage, &changed), m_keys);
      if (!changed && Whole(web, StationField::kWeb)) {
        record.setText(StationField::kWeb, web, m_shape.width(StationField::kWeb));
      }
    }
    setText(StationField::kSehir, HeldIn1254(s.state));
    record.setInteger(StationField::kDinlemeSayisi,
                      static_cast<std::int32_t>(std::clamp<long long>(s.clicks, 0, INT32_MAX)));
    setText(StationField::kYayinTarzi,
            FittingTags(s.tags, m_shape.width(StationField::kYayinTarzi)));
    std::string country = HeldIn1254(s.country);
    if (country.size() > static_cast<std::size_t>(m_shape.width(StationField::kYayinAlani))) {
      country = AsciiToUpper(HeldIn1254(s.countryCode));
    }
    setText(StationField::kYayinAlani, country);
    if (std::optional<std::string> code = DirectoryCode(uuid)) {
      record.setText(StationField::kRadyoKodu, *code, m_shape.width(StationField::kRadyoKodu));
    }
    m_result.rows.append(record);
  }

  bool Whole(std::string_view stored, StationField field) const {
    return CutText(stored, m_shape.width(field)).size() == stored.size();
  }
  void setText(StationField field, std::string_view text) {
    std::string_view fitted = Fitted(text, m_shape.width(field));
    if (!fitted.empty()) m_record.setText(field, fitted, m_shape.width(field));
  }

  const StationShape& m_shape;
  ScrambleKeys m_keys;
  std::string_view m_country;
  DirectoryConversion m_result;
  std::unordered_set<std::string> m_seen;
  DirectoryStation m_station;
  StationRecord m_record;
  Member m_member = Member::kNone;
  int m_depth = 0;
  std::string m_error;
};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

DirectoryConversion ConvertDirectoryStations(std::string_view json, const StationShape& shape,
                                             const ScrambleKeys& keys, std::string_view country) {
  StationReader reader(shape, keys, Trim(country));
  bool whole = nlohmann::json::sax_parse(json.data(), json.data() + json.size(), &reader);
  if (!whole) {
    throw DirectoryDataError(reader.error().empty() ? "the answer is no JSON" : reader.error());
  }
  return reader.take();
}

std::optional<std::string> DirectoryCode(std::string_view uuid) {
  std::array<unsigned char, 16> bytes{};
  std::size_t digits = 0;
  for (std::size_t i = 0; i < uuid.size(); ++i) {
    if (uuid[i] == '-' && (i == 8 || i == 13 || i == 18 || i == 23) && uuid.size() == 36) continue;
    int value = HexValue(uuid[i]);
    if (value < 0 || digits == 32) return std::nullopt;
    bytes[digits / 2] = static_cast<unsigned char>(bytes[digits / 2] << 4 | value);
    ++digits;
  }
  if (digits != 32) return std::nullopt;
  std::string code(kCodePrefix);
  unsigned bits = 0;
  int count = 0;
  for (unsigned char byte : bytes) {
    bits = bits << 8 | byte;
    count += 8;
    while (count >= 6) {
      count -= 6;
      code += kBase64Url[(bits >> count) & 63u];
    }
  }
  code += kBase64Url[(bits << (6 - count)) & 63u];
  return code;
}

std::optional<std::string> DirectoryUuid(std::string_view code) {
  if (code.size() != kCodePrefix.size() + 22 || code.substr(0, kCodePrefix.size()) != kCodePrefix) {
    return std::nullopt;
  }
  std::string bytes;
  unsigned bits = 0;
  int count = 0;
  for (char c : code.substr(kCodePrefix.size())) {
    std::size_t value = kBase64Url.find(c);
    if (value == std::string_view::npos) return std::nullopt;
    bits = bits << 6 | static_cast<unsigned>(value);
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes += static_cast<char>((bits >> count) & 0xFFu);
    }
  }
  // The last character carries four unused bits; only zero ones give the code back unchanged.
  if ((bits & ((1u << count) - 1u)) != 0) return std::nullopt;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string uuid;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) uuid += '-';
    auto byte = static_cast<unsigned char>(bytes[i]);
    uuid += kHex[byte >> 4];
    uuid += kHex[byte & 15u];
  }
  return uuid;
}

}  // namespace mv
