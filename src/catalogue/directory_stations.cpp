/*
 * Turns a radio directory's JSON answer into catalogue rows, and a directory uuid into a short
 * station code and back. A long answer is cut into runs of whole station objects, each parsed by
 * its own StationReader on its own thread, which makes a row as a station's object closes. After
 * the join the partial results are merged in answer order, where repeated uuids are dropped and
 * running numbers given. The readers share only constant input, so they need no lock; their parse
 * errors wait in them until the join and are thrown on the calling thread.
 */
#include "catalogue/directory_stations.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>
#include <unordered_set>
#include <vector>

#include "base/curl_transfer.h"
#include "base/text_trim.h"
#include "catalogue/station_address.h"
#include "lang/cp1254.h"
#include "lang/text_util.h"
#include "lang/utf8.h"

namespace mv {
namespace {

constexpr std::string_view kCodePrefix = "rb.";
constexpr std::string_view kBase64Url =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// The members of a station the conversion reads; every other member is stepped over.
enum class Member {
  kNone,
  kName,
  kUrl,
  kUrlResolved,
  kHomepage,
  kState,
  kTags,
  kCountry,
  kCountryCode,
  kUuid,
  kClickCount,
  // The directory's columns (KeepDirectoryColumns).
  kFavicon,
  kCodec,
  kBitrate,
  kVotes,
  kLastCheckOk,
};

// Keys match exactly, case included. For kNone both text() and number() give null, which is how an
// unwanted value gets dropped.
Member MemberOf(std::string_view key) {
  static constexpr std::array<std::pair<std::string_view, Member>, 15> kMembers = {{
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
      {"favicon", Member::kFavicon},
      {"codec", Member::kCodec},
      {"bitrate", Member::kBitrate},
      {"votes", Member::kVotes},
      {"lastcheckok", Member::kLastCheckOk},
  }};
  for (const auto& [name, member] : kMembers) {
    if (name == key) return member;
  }
  return Member::kNone;
}

// One station as the answer gives it, before any check. The optional numbers tell a member that
// was absent or null from one that was 0.
struct DirectoryStation {
  std::string name, url, urlResolved, homepage, state, tags, country, countryCode, uuid;
  long long clicks = 0;
  std::string favicon, codec;
  std::optional<long long> bitrate, votes, lastCheckOk;

  // Null for a member that is not one of these. The click count is left out because it is no
  // optional; StationReader::number sets it directly.
  std::optional<long long>* number(Member member) {
    if (member == Member::kBitrate) return &bitrate;
    if (member == Member::kVotes) return &votes;
    if (member == Member::kLastCheckOk) return &lastCheckOk;
    return nullptr;
  }
  // Null for the numeric members as well, so a bit rate sent as a JSON string is ignored.
  std::string* text(Member member) {
    switch (member) {
      case Member::kFavicon:
        return &favicon;
      case Member::kCodec:
        return &codec;
      case Member::kName:
        return &name;
      case Member::kUrl:
        return &url;
      case Member::kUrlResolved:
        return &urlResolved;
      case Member::kHomepage:
        return &homepage;
      case Member::kState:
        return &state;
      case Member::kTags:
        return &tags;
      case Member::kCountry:
        return &country;
      case Member::kCountryCode:
        return &countryCode;
      case Member::kUuid:
        return &uuid;
      default:
        return nullptr;
    }
  }
};

bool IsControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// The characters of a UTF-8 text that code page 1254 holds, as 1254 bytes; the others are
// dropped, controls become blanks, runs of blanks one blank, and the ends are trimmed.
// `dropped`, when given, learns whether a character was lost.
std::string HeldIn1254(std::string_view utf8, bool* dropped = nullptr) {
  std::string out;
  out.reserve(utf8.size());
  // A blank is refused at the start and after another blank, so at most one is left at the end to
  // remove: "\tRadyo\n\nX" becomes "Radyo X".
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
    // NextUtf8 has to move pos forward even when it fails, or this loop would not end.
    if (!NextUtf8(utf8, pos, c)) {
      if (dropped) *dropped = true;
      continue;
    }
    if (IsControl(c)) {
      put(' ');
      continue;
    }
    std::string held = Utf8ToCp1254(utf8.substr(start, pos - start));
    // A real question mark is ASCII and was handled above, so here it can only mean that 1254
    // lacks the character.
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
  // start may equal the size: that reads the empty item of an empty list or after a trailing
  // comma.
  while (start <= tags.size()) {
    std::size_t end = std::min(tags.find(',', start), tags.size());
    std::string tag = HeldIn1254(tags.substr(start, end - start));
    start = end + 1;
    if (tag.empty()) continue;
    std::size_t needed = out.empty() ? tag.size() : out.size() + 2 + tag.size();
    // A tag too long for the room left is skipped and later ones are still tried. With width 10,
    // "pop,classical,rock" takes pop (3), skips classical (3+2+9=14) and ends as "pop, rock"
    // (3+2+4=9).
    if (needed > static_cast<std::size_t>(width)) continue;
    if (!out.empty()) out += ", ";
    out += tag;
  }
  return out;
}

// The directory's columns of a station: a logo only as a whole http or https address 1254
// holds, a codec cut to its width, a bit rate above 0 (0 is the directory's "unknown"), the
// votes, and the last check as 1 (passed) or 0.
void KeepDirectoryColumns(const DirectoryStation& s, const StationShape& shape,
                          StationRecord& record) {
  bool changed = false;
  std::string logo = HeldIn1254(Trim(s.favicon), &changed);
  // A logo address that lost a character or is too wide is left out, not cut, since a shortened
  // address would lead elsewhere.
  if (!changed && IsWebAddress(logo) &&
      logo.size() <= static_cast<std::size_t>(shape.width(StationField::kLogo))) {
    record.setText(StationField::kLogo, logo, shape.width(StationField::kLogo));
  }
  const std::string codec = HeldIn1254(s.codec);
  if (std::string_view fitted = Fitted(codec, shape.width(StationField::kKodek)); !fitted.empty()) {
    record.setText(StationField::kKodek, fitted, shape.width(StationField::kKodek));
  }
  // Negative counts become 0 and large ones stop at the column's limit: 3,000,000,000 is stored as
  // 2,147,483,647.
  auto count = [](long long value) {
    return static_cast<std::int32_t>(std::clamp<long long>(value, 0, INT32_MAX));
  };
  if (s.bitrate && *s.bitrate > 0) record.setInteger(StationField::kBitHizi, count(*s.bitrate));
  if (s.votes) record.setInteger(StationField::kOySayisi, count(*s.votes));
  if (s.lastCheckOk) record.setInteger(StationField::kSonKontrol, *s.lastCheckOk != 0 ? 1 : 0);
}

// Reads the answer member by member and converts each station as its object closes, so the
// document is never held as a tree.
class StationReader final : public nlohmann::json_sax<nlohmann::json> {
 public:
  // Keeps a reference to the shape and a view of the country, so both must outlive the reader. An
  // empty country keeps stations of every country.
  StationReader(const StationShape& shape, const ScrambleKeys& keys, std::string_view country)
      : m_shape(shape), m_keys(keys), m_country(country), m_result{StationRows(shape)} {}

  // The kept stations in answer order, without their running numbers yet, and their uuids.
  DirectoryConversion& result() { return m_result; }
  std::vector<std::string>& uuids() { return m_uuids; }
  const std::string& error() const { return m_error; }
  // For a parse that stopped without a handler giving a reason; a non-empty error is what the
  // caller tests after the join.
  void failWith(std::string message) { m_error = std::move(message); }

  // A null or boolean is checked for its place but not stored, so a null bit rate stays absent
  // instead of becoming 0.
  bool null() override { return scalar(); }
  bool boolean(bool) override { return scalar(); }
  bool number_integer(number_integer_t value) override { return number(value); }
  // The parser brings non-negative integers here; the limit keeps huge ones from turning negative
  // in the conversion.
  bool number_unsigned(number_unsigned_t value) override {
    return number(static_cast<long long>(std::min<number_unsigned_t>(value, LLONG_MAX)));
  }
  // Clamped before the cast, because converting a double outside the target's range is undefined.
  // The fraction is cut off: 128.7 becomes 128.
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
  // Only keys directly inside a station count; the "name" of an object nested in it lies deeper
  // and cannot overwrite the station's own.
  bool key(string_t& name) override {
    m_member = m_depth == 2 ? MemberOf(name) : Member::kNone;
    return true;
  }
  // Depth 0 is outside the list, 1 inside it, 2 inside a station, and anything above is a nested
  // value that is read but not kept.
  bool start_object(std::size_t) override {
    if (m_depth == 0) return fail("the answer is no list of stations");
    // Without this reset a member missing from this station would be inherited from the one
    // before.
    if (m_depth == 1) m_station = {};
    ++m_depth;
    m_member = Member::kNone;
    return true;
  }
  bool end_object() override {
    // Back at depth 1 a whole station has been read; the end of a nested object leaves the depth
    // at 2 or more.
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
  // Returning false from a handler stops the parser, so the first reason found is the one
  // reported.
  bool fail(std::string message) {
    m_error = std::move(message);
    return false;
  }
  // Checks the place of a plain value: outside a station object, as in [1, 2], it refuses the
  // whole answer.
  bool scalar() {
    if (m_depth == 0) return fail("the answer is no list of stations");
    if (m_depth == 1) return fail("a value that is no station in the list of stations");
    return true;
  }
  bool number(long long value) {
    if (!scalar()) return false;
    if (m_depth == 2 && m_member == Member::kClickCount) m_station.clicks = value;
    if (m_depth == 2 && m_station.number(m_member)) *m_station.number(m_member) = value;
    return true;
  }

  // Makes a row of the finished station or drops it. Every early return comes before the append,
  // so rows and uuids stay in step. A station of another country is dropped without being counted.
  void finishStation() {
    DirectoryStation& s = m_station;
    if (!m_country.empty() && !EqualsIgnoringAsciiCase(Trim(s.countryCode), m_country)) return;
    // The resolved address is preferred; the plain one serves when that is missing or blank.
    std::string_view address = Trim(s.urlResolved);
    if (address.empty()) address = Trim(s.url);
    if (address.empty()) {
      ++m_result.withoutAddress;
      return;
    }
    if (!IsStationAddress(address)) {
      ++m_result.notStreamAddress;
      return;
    }
    std::string_view uuid = Trim(s.uuid);
    bool changed = false;
    std::string url = ScrambleText(HeldIn1254(address, &changed), m_keys);
    // The width is tested on the scrambled text, since that is what gets stored. An address with a
    // lost character or a cut end would not reach the stream, so the station is given up.
    if (changed || !Whole(url, StationField::kUrl)) {
      ++m_result.unstorableAddress;
      return;
    }

    StationRecord& record = m_record;
    // The record is reused for each station; a field this one lacks would otherwise keep the
    // previous value.
    record.clear();
    setText(StationField::kRadyoAdi, HeldIn1254(s.name));
    record.setText(StationField::kUrl, url, m_shape.width(StationField::kUrl));
    if (std::string_view homepage = Trim(s.homepage); !homepage.empty()) {
      changed = false;
      std::string web = ScrambleText(HeldIn1254(homepage, &changed), m_keys);
      // Unlike the stream address, a homepage that cannot be kept whole costs only its own field.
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
    // A country name wider than its column is not cut but replaced by the country code in
    // capitals.
    if (country.size() > static_cast<std::size_t>(m_shape.width(StationField::kYayinAlani))) {
      country = AsciiToUpper(HeldIn1254(s.countryCode));
    }
    setText(StationField::kYayinAlani, country);
    // A uuid that DirectoryCode refuses leaves the row without a code; the row itself is kept.
    if (std::optional<std::string> code = DirectoryCode(uuid)) {
      record.setText(StationField::kRadyoKodu, *code, m_shape.width(StationField::kRadyoKodu));
    }
    KeepDirectoryColumns(s, m_shape, record);
    m_result.rows.append(record);
    // Stored even when empty, because the merge finds a row's uuid by the row's index.
    m_uuids.emplace_back(uuid);
  }

  // True when storing the text would cut nothing, seen from the length that StoredValue keeps.
  bool Whole(std::string_view stored, StationField field) const {
    return StoredValue(field, stored, m_shape.width(field)).size() == stored.size();
  }
  // An empty text leaves the field absent instead of present and blank.
  void setText(StationField field, std::string_view text) {
    std::string_view fitted = Fitted(text, m_shape.width(field));
    if (!fitted.empty()) m_record.setText(field, fitted, m_shape.width(field));
  }

  const StationShape& m_shape;
  ScrambleKeys m_keys;
  std::string_view m_country;
  DirectoryConversion m_result;
  std::vector<std::string> m_uuids;
  DirectoryStation m_station;
  StationRecord m_record;
  Member m_member = Member::kNone;
  int m_depth = 0;
  std::string m_error;
};

// Up to this many threads read a long answer, each a piece of it.
constexpr std::size_t kMostPieces = 8;
// Below this size one thread reads the whole answer.
constexpr std::size_t kPieceBytes = 4u << 20;

// One piece for each full kPieceBytes, within the limits of the cores and kMostPieces: on eight
// cores 7 MiB gives 1, 20 MiB gives 5 and 100 MiB gives 8. hardware_concurrency may return 0 when
// it cannot tell, which counts as one core.
std::size_t PieceCount(std::size_t bytes) {
  std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  return std::clamp<std::size_t>(bytes / kPieceBytes, 1, std::min(cores, kMostPieces));
}

bool IsJsonBlank(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Cuts the text of a JSON array of objects into about `parts` runs of whole objects (without
// the brackets and the commas between runs), by one pass that follows the strings and the
// nesting. Anything that is not such an array stays one piece, for the reader to judge.
std::vector<std::string_view> SplitStationList(std::string_view json, std::size_t parts) {
  // JSON's own white space only: any other byte around the list is the reader's to refuse, in
  // one piece or in many.
  std::string_view list = Trim(json, IsJsonBlank);
  if (parts <= 1 || list.size() < 2 || list.front() != '[' || list.back() != ']') return {json};
  std::vector<std::string_view> pieces;
  const char* text = list.data();
  const std::size_t end = list.size() - 1;
  const std::size_t step = list.size() / parts;
  std::size_t start = 1;
  // The earliest place for the next cut. With 100 bytes and 4 parts the step is 25; if the first
  // object to end at or after 25 ends at 31, the following cut waits for 56.
  std::size_t next = step;
  int depth = 0;
  for (std::size_t i = 1; i < end; ++i) {
    char c = text[i];
    if (c == '"') {
      // Step to the closing quote: one not preceded by an odd run of backslashes.
      for (;;) {
        const void* quote = std::memchr(text + i + 1, '"', end - i - 1);
        if (quote == nullptr) return {json};
        i = static_cast<std::size_t>(static_cast<const char*>(quote) - text);
        std::size_t slashes = 0;
        while (text[i - 1 - slashes] == '\\') ++slashes;
        // An even run is made of escaped backslashes, so the quote closes the string; after an odd
        // run the quote itself is escaped. The count stops at the opening quote at the latest.
        if (slashes % 2 == 0) break;
      }
    } else if (c == '{' || c == '[') {
      ++depth;
    } else if (c == '}' || c == ']') {
      if (--depth < 0) return {json};
      // Cuts only where an element of the list has closed and a comma follows, so no object is
      // split. The last part takes all that remains.
      if (depth == 0 && i >= next && pieces.size() + 1 < parts) {
        std::size_t comma = i + 1;
        while (comma < end && IsJsonBlank(static_cast<unsigned char>(text[comma]))) ++comma;
        if (comma < end && text[comma] == ',') {
          pieces.push_back(list.substr(start, i + 1 - start));
          start = comma + 1;
          next = i + step;
        }
      }
    }
  }
  if (pieces.empty()) return {json};
  pieces.push_back(list.substr(start, end - start));
  return pieces;
}

// One reader per address, so that reading a row's WEB keeps its URL's bytes.
using AddressReaders = std::array<StationRows::AddressReader, kStationAddressCount>;

// A row's values as a view into the rows' bytes.
StationRowView ViewOf(const StationRows& rows, int row, AddressReaders& addresses) {
  StationRowView values;
  for (int f = 0; f < kStationFieldCount; ++f) {
    auto field = static_cast<StationField>(f);
    if (!rows.has(row, field)) continue;
    // The bit is the field's number, whereas the slot is its place among the integers or the
    // texts; the two are not interchangeable.
    values.present |= static_cast<std::uint16_t>(1u << f);
    auto slot = static_cast<std::size_t>(InfoOf(field).slot);
    if (InfoOf(field).type == FieldType::kInteger) {
      values.integers[slot] = rows.integer(row, field);
    } else {
      values.texts[slot] = IsAddress(field)
                               ? addresses[AddressNumber(field)].read(row, field).value_or("")
                               : rows.text(row, field);
    }
  }
  return values;
}

}  // namespace

// A pieceCount above 0 asks for that many parts, and 0 leaves it to the size and the cores. One
// failed piece fails the whole answer with DirectoryDataError, so no partial list is returned.
DirectoryConversion ConvertDirectoryStations(std::string_view json, const StationShape& shape,
                                             const ScrambleKeys& keys, std::string_view country,
                                             std::size_t pieceCount) {
  std::vector<std::string_view> pieces =
      SplitStationList(json, pieceCount > 0 ? pieceCount : PieceCount(json.size()));
  std::vector<std::unique_ptr<StationReader>> readers;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    // All readers are made before the first thread starts; afterwards each thread touches its own
    // alone and the vector does not change.
    readers.push_back(std::make_unique<StationReader>(shape, keys, Trim(country)));
  }
  auto read = [&](std::size_t i) {
    // A piece after the first is a run of stations cut out of the list; brackets make it one.
    std::string wrapped;
    std::string_view text = pieces[i];
    if (pieces.size() > 1) {
      wrapped.reserve(text.size() + 2);
      wrapped.append(1, '[').append(text).append(1, ']');
      text = wrapped;
    }
    StationReader& reader = *readers[i];
    if (!nlohmann::json::sax_parse(text.data(), text.data() + text.size(), &reader)) {
      if (reader.error().empty()) reader.failWith("the answer is no JSON");
    }
  };
  std::vector<std::thread> threads;
  for (std::size_t i = 1; i < pieces.size(); ++i) threads.emplace_back(read, i);
  // The calling thread reads the first piece, so an answer in one piece starts no thread.
  read(0);
  for (std::thread& thread : threads) thread.join();

  DirectoryConversion result{StationRows(shape)};
  // Adds up the sizes first, so that the merged rows are reserved once.
  std::size_t rows = 0, bytes = 0;
  for (const auto& reader : readers) {
    if (!reader->error().empty()) throw DirectoryDataError(reader->error());
    rows += static_cast<std::size_t>(reader->result().rows.size());
    bytes += reader->result().rows.textBytes();
  }
  result.rows.reserve(rows, bytes);
  // Holds views into the readers' uuid lists, which stay unchanged until the return. It spans all
  // pieces because a repeat may lie in another piece than its first.
  std::unordered_set<std::string_view> seen;
  for (const auto& reader : readers) {
    const DirectoryConversion& part = reader->result();
    AddressReaders addresses{StationRows::AddressReader(part.rows),
                             StationRows::AddressReader(part.rows),
                             StationRows::AddressReader(part.rows)};
    result.withoutAddress += part.withoutAddress;
    result.unstorableAddress += part.unstorableAddress;
    result.notStreamAddress += part.notStreamAddress;
    for (int row = 0; row < part.rows.size(); ++row) {
      const std::string& uuid = reader->uuids()[static_cast<std::size_t>(row)];
      // The first of several equal uuids is kept. Stations without one cannot be compared and all
      // stay.
      if (!uuid.empty() && !seen.insert(uuid).second) {
        ++result.duplicates;
        continue;
      }
      StationRowView values = ViewOf(part.rows, row, addresses);
      // Numbered here because only the merge knows how many rows came before; dropped repeats
      // leave no gap in 1, 2, 3.
      values.integers[static_cast<std::size_t>(InfoOf(StationField::kId).slot)] =
          result.rows.size() + 1;
      values.present |= 1u << static_cast<unsigned>(StationField::kId);
      result.rows.append(values);
    }
  }
  return result;
}

// Packs the 128 bits of a uuid into 22 characters of six bits behind the prefix, 25 in all. It
// takes 32 bare hex digits or the 36-character form with its four dashes in place.
std::optional<std::string> DirectoryCode(std::string_view uuid) {
  std::array<unsigned char, 16> bytes{};
  std::size_t digits = 0;
  for (std::size_t i = 0; i < uuid.size(); ++i) {
    if (uuid[i] == '-' && (i == 8 || i == 13 || i == 18 || i == 23) && uuid.size() == 36) continue;
    int value = HexDigitValue(uuid[i]);
    // A 33rd digit is refused before it could be written past the 16 bytes.
    if (value < 0 || digits == 32) return std::nullopt;
    bytes[digits / 2] = static_cast<unsigned char>(bytes[digits / 2] << 4 | value);
    ++digits;
  }
  if (digits != 32) return std::nullopt;
  std::string code(kCodePrefix);
  unsigned bits = 0;
  int count = 0;
  for (unsigned char byte : bytes) {
    // Bits enter at the bottom and leave from the top six at a time; the mask hides those already
    // used. Bytes 0x96 0x06 give 100101 (37, "l") and then 100000 (32, "g").
    bits = bits << 8 | byte;
    count += 8;
    while (count >= 6) {
      count -= 6;
      code += kBase64Url[(bits >> count) & 63u];
    }
  }
  // 21 characters take 126 bits; the last two are moved up over four zero bits, so the code ends
  // in A, Q, g or w.
  code += kBase64Url[(bits << (6 - count)) & 63u];
  return code;
}

// Undoes DirectoryCode: 22 characters bring 132 bits, of which the 16 bytes take 128. The uuid
// comes back in lower case with dashes, whichever form the code was made from.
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
    // Dashes before these bytes give the groups of 8, 4, 4, 4 and 12 digits.
    if (i == 4 || i == 6 || i == 8 || i == 10) uuid += '-';
    auto byte = static_cast<unsigned char>(bytes[i]);
    uuid += kHex[byte >> 4];
    uuid += kHex[byte & 15u];
  }
  return uuid;
}

}  // namespace mv
