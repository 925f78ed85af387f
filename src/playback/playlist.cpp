/*
 * Turns the bytes of PLS, M3U and ASX playlists into station names and addresses, in two separate
 * ways. The start-up functions fill one name and address pair, working line by line, and
 * ReadCommandLinePlaylist picks among them by the argument's text. The entry readers collect a
 * list instead, and for ASX they search the whole text, so a tag may span lines. Both ways decode
 * the bytes through PlaylistText first, and searches that ignore case run on a case-changed copy
 * whose offsets are then used on the original text.
 */
#include "playback/playlist.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "base/file_io.h"
#include "base/text_trim.h"
#include "lang/cp1254.h"
#include "lang/text_util.h"
#include "lang/utf8.h"

namespace mv {
namespace fs = std::filesystem;

namespace {

// A playlist's text as UTF-8; a zero byte ends it (UTF-16 holds zero bytes: they count once
// the text is decoded).
std::string PlaylistText(std::string_view bytes) {
  std::string text = TextFileToUtf8(bytes);
  // Without a zero byte find gives npos, the largest value, so min keeps the full size.
  text.resize(std::min(text.size(), text.find('\0')));
  return text;
}

// The lines of a playlist's bytes as UTF-8 text.
std::vector<std::string> PlaylistLines(std::string_view bytes) {
  std::string text = PlaylistText(bytes);
  std::vector<std::string> lines;
  // Each line is copied, since the text it was split from ends with this function.
  for (std::string_view line : SplitLines(text)) lines.emplace_back(line);
  return lines;
}

// The value of the first "key=value" line whose key equals `key` ignoring case, or empty.
std::string PlsValue(const std::vector<std::string>& lines, std::string_view key) {
  for (const std::string& line : lines) {
    std::size_t eq = line.find('=');
    if (eq != std::string::npos &&
        EqualsIgnoringAsciiCase(std::string_view(line).substr(0, eq), key)) {
      return line.substr(eq + 1);
    }
  }
  return {};
}

// The text after `count` characters.
std::string DropCharacters(const std::string& text, std::size_t count) {
  // The count is in characters but substr needs bytes, so the byte size of the leading part serves
  // as the offset.
  return text.substr(Utf8Left(text, count).size());
}

// The title of an ASX line: a blank, the text between "<title>" and "</title>", a blank.
void AsxTitle(const std::string& line, std::string& name) {
  constexpr std::string_view kOpen = "<title>";
  constexpr std::string_view kClose = "</title>";
  std::size_t open = AsciiToLower(line).find(kOpen);
  // A line without the tag leaves the name found so far.
  if (open == std::string::npos) return;
  std::string rest = line.substr(open + kOpen.size());
  std::size_t close = AsciiToLower(rest).find(kClose);
  name = " " + (close == std::string::npos ? std::string() : DecodeXmlEntities(rest.substr(0, close))) +
         " ";
}

// The address of an ASX line: the text after the quote that follows "href=", up to the first
// quote directly followed by "/>"; blanks do not count anywhere.
std::string AsxHref(const std::string& line) {
  constexpr std::string_view kHref = "href";
  std::string s = ReplaceAll(Trim(line), " ", "");
  std::size_t href = AsciiToLower(s).find(kHref);
  if (href == std::string::npos) return {};
  // Skips "href", the equals sign and the opening quote.
  std::size_t start = href + kHref.size() + 2;
  if (start >= s.size()) return {};
  std::string rest = s.substr(start);
  std::size_t close = rest.find("\"/>");
  return close == std::string::npos ? std::string() : DecodeXmlEntities(rest.substr(0, close));
}

// A playlist counts as there when something other than a folder has its name.
bool IsExistingFile(const std::string& path) {
  // With the error code a failed lookup does not throw; it counts as no file.
  std::error_code ec;
  fs::file_status status = fs::status(path, ec);
  return !ec && fs::exists(status) && !fs::is_directory(status);
}

// The text between `open` and `close` (ASCII, any case) from `from` on; `from` moves past it.
std::optional<std::string_view> Between(std::string_view text, std::string_view lower,
                                        std::string_view open, std::string_view close,
                                        std::size_t& from) {
  // `lower` must be the lower-cased `text` at equal length, because offsets found in one cut the
  // other. When either tag is missing `from` stays unchanged.
  std::size_t start = lower.find(open, from);
  if (start == std::string_view::npos) return std::nullopt;
  start += open.size();
  std::size_t end = lower.find(close, start);
  if (end == std::string_view::npos) return std::nullopt;
  from = end + close.size();
  return text.substr(start, end - start);
}

// Trimming comes before decoding, so a blank written as a character reference is kept.
std::string XmlText(std::string_view text) { return DecodeXmlEntities(Trim(text)); }

// The href value of the first <ref> tag of an ASX entry, in either kind of quotes.
std::string AsxEntryHref(std::string_view entry) {
  std::string lower = AsciiToLower(entry);
  // A tag without a usable href does not end the search; the next "<ref" is tried.
  for (std::size_t at = lower.find("<ref"); at != std::string::npos;
       at = lower.find("<ref", at + 1)) {
    std::size_t href = lower.find("href", at);
    std::size_t end = lower.find('>', at);
    // An href beyond the tag's ">" belongs to a later tag. If no ">" follows, end is npos and sets
    // no limit.
    if (href == std::string::npos || href > end) continue;
    std::size_t quote = lower.find_first_of("\"'", href);
    if (quote == std::string::npos || quote > end) continue;
    // Only the same kind of quote closes the value, so an apostrophe may stand inside double
    // quotes.
    std::size_t close = lower.find(lower[quote], quote + 1);
    if (close == std::string::npos) continue;
    return XmlText(entry.substr(quote + 1, close - quote - 1));
  }
  return {};
}

PlaylistEntry AsxEntry(std::string_view entry) {
  std::string lower = AsciiToLower(entry);
  std::size_t from = 0;
  auto title = Between(entry, lower, "<title>", "</title>", from);
  return {title ? XmlText(*title) : std::string(), AsxEntryHref(entry)};
}

}  // namespace

std::vector<PlaylistEntry> ReadM3uEntries(std::string_view bytes) {
  constexpr std::string_view kExtInf = "#EXTINF:";
  std::vector<PlaylistEntry> entries;
  std::string name;
  for (const std::string& line : PlaylistLines(bytes)) {
    std::string_view text = Trim(line);
    if (AsciiToUpper(text.substr(0, kExtInf.size())) == kExtInf) {
      // Only the first comma splits: "#EXTINF:-1,Artist, Song" names the entry "Artist, Song". A
      // tag without a comma clears a name still waiting.
      std::size_t comma = text.find(',');
      name = comma == std::string_view::npos ? std::string()
                                             : std::string(Trim(text.substr(comma + 1)));
    } else if (!text.empty() && text.front() != '#') {
      // The exchange empties the name, so it goes to one address only and an address without its
      // own tag gets none. Other comment lines in between do not disturb a waiting name.
      entries.push_back({std::exchange(name, {}), std::string(text)});
    }
  }
  return entries;
}

std::vector<PlaylistEntry> ReadPlsEntries(std::string_view bytes) {
  // Keyed by N, so FileN and TitleN meet in either order and the result is sorted by number, with
  // File2 before File10. A repeated key overwrites the earlier value.
  std::map<int, PlaylistEntry> numbered;
  for (const std::string& line : PlaylistLines(bytes)) {
    std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = AsciiToLower(Trim(std::string_view(line).substr(0, eq)));
    bool isFile = key.starts_with("file");
    if (!isFile && !key.starts_with("title")) continue;
    std::string_view digits = std::string_view(key).substr(isFile ? 4 : 5);
    int n = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // The rest of the key must be a whole number that fits an int; "file", "file1x" and an
    // overflowing number are skipped.
    if (ec != std::errc() || end != digits.data() + digits.size()) continue;
    std::string value(Trim(std::string_view(line).substr(eq + 1)));
    (isFile ? numbered[n].address : numbered[n].name) = value;
  }
  std::vector<PlaylistEntry> entries;
  for (auto& [n, entry] : numbered) {
    // A title whose number has no file line left an entry without an address.
    if (!entry.address.empty()) entries.push_back(std::move(entry));
  }
  return entries;
}

std::vector<PlaylistEntry> ReadAsxEntries(std::string_view bytes) {
  std::string text = PlaylistText(bytes);
  std::string lower = AsciiToLower(text);
  std::vector<PlaylistEntry> entries;
  std::size_t from = 0;
  bool any = false;
  while (auto entry = Between(text, lower, "<entry", "</entry>", from)) {
    // Set even when the entry has no address, so the whole text is tried only if no complete
    // <entry> was found.
    any = true;
    PlaylistEntry found = AsxEntry(*entry);
    if (!found.address.empty()) entries.push_back(std::move(found));
  }
  if (!any) {
    PlaylistEntry whole = AsxEntry(text);
    if (!whole.address.empty()) entries.push_back(std::move(whole));
  }
  return entries;
}

void ReadPlsText(std::string_view bytes, std::string& name, std::string& address) {
  std::vector<std::string> lines = PlaylistLines(bytes);
  address = PlsValue(lines, "File1");
  name = PlsValue(lines, "Title1");
}

void ReadM3uText(std::string_view bytes, std::string& name, std::string& address) {
  constexpr std::string_view kExtInf = "#EXTINF:-1,";
  for (const std::string& line : PlaylistLines(bytes)) {
    std::string upper = AsciiToUpper(line);
    // The upper-cased copy only finds the tag; the name is cut from the line as written. In
    // "#EXTINF:-1,Radio" the tag's 11 characters go and "Radio" stays. With no break, later
    // matches replace earlier ones.
    if (upper.find(kExtInf) != std::string::npos) name = DropCharacters(line, kExtInf.size());
    if (upper.find("HTTP://") != std::string::npos) address = line;
  }
}

void ReadAsxText(std::string_view bytes, std::string& name, std::string& address) {
  for (const std::string& line : PlaylistLines(bytes)) {
    AsxTitle(line, name);
    // The first address found stays, while a later title line can still replace the name until
    // both are filled.
    if (address.empty()) address = AsxHref(line);
    if (!name.empty() && !address.empty()) break;
  }
}

void plsurl(const std::string& fileName, std::string& name, std::string& address) {
  // The file is read before the reader is entered, so a read that throws leaves both outputs
  // untouched.
  if (IsExistingFile(fileName)) ReadPlsText(ReadWholeFile(fileName), name, address);
}

void m3uurl(const std::string& fileName, std::string& name, std::string& address) {
  if (IsExistingFile(fileName)) ReadM3uText(ReadWholeFile(fileName), name, address);
}

void asxurl(const std::string& fileName, std::string& name, std::string& address) {
  if (!IsExistingFile(fileName)) return;
  std::string bytes = ReadWholeFile(fileName);
  // Cleared only after the read succeeded, and before the search, which would otherwise stop early
  // on the caller's own values.
  name.clear();
  address.clear();
  ReadAsxText(bytes, name, address);
}

void ReadCommandLinePlaylist(const std::string& argument, std::string& name, std::string& address) {
  std::string lower = AsciiToLower(argument);
  // The tests look anywhere in the argument and do not exclude each other: "list.m3u8" goes to the
  // M3U reader, and "a.pls.m3u" runs two readers, the later writing over what the earlier one
  // found.
  if (lower.find(".pls") != std::string::npos) plsurl(argument, name, address);
  if (lower.find(".m3u") != std::string::npos) m3uurl(argument, name, address);
  if (lower.find(".asx") != std::string::npos) asxurl(argument, name, address);
}

}  // namespace mv
