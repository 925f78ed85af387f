/*
 * Reads INI-style text and changes single values in it. ParseProfile reports sections and entries
 * through callbacks; ProfileSection uses it once to collect the entries of its section, which
 * Value then searches. WithProfileValue needs byte offsets, so it walks the lines itself under the
 * same rules for section and entry lines, and a change to those rules must be made in both places.
 * ParseProfile drops no byte order mark, so file bytes go through ProfileBytesToText first.
 */
#include "lang/profile.h"

#include "lang/cp1254.h"
#include "lang/text_util.h"
#include "lang/utf8.h"

namespace mv {
namespace {

std::string_view TrimBlanks(std::string_view s) {
  std::size_t begin = s.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return {};
  std::size_t end = s.find_last_not_of(" \t");
  return s.substr(begin, end - begin + 1);
}

std::string_view WithoutEnclosingQuotes(std::string_view value) {
  // The size check keeps a lone quote from counting as both the opening and the closing one.
  // Blanks inside the quotes survive, because the caller trims before this call.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

}  // namespace

void ParseProfile(std::string_view text, const ProfileEvents& events) {
  for (std::string_view raw : SplitLines(text)) {
    std::string_view line = TrimBlanks(raw);
    if (line.empty()) continue;
    // A line that starts with "[" but has no "]" falls through to the entry test, so "[a=b" is an
    // entry with the key "[a". Text after the "]" is ignored.
    if (line.front() == '[') {
      std::size_t close = line.find(']');
      if (close != std::string_view::npos) {
        if (events.section) events.section(TrimBlanks(line.substr(1, close - 1)));
        continue;
      }
    }
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    if (events.entry) {
      events.entry(TrimBlanks(line.substr(0, eq)),
                   WithoutEnclosingQuotes(TrimBlanks(line.substr(eq + 1))));
    }
  }
}

ProfileSection::ProfileSection(std::string_view text, std::string_view sectionName) {
  bool inSection = false;
  ParseProfile(text, {
                         [&](std::string_view name) {
                           inSection = EqualsIgnoringAsciiCase(name, sectionName);
                         },
                         [&](std::string_view key, std::string_view value) {
                           // Copies both views, so the section can outlive the text it was read
                           // from. Entries before the first section line are dropped, as inSection
                           // starts out false.
                           if (inSection) m_entries.emplace_back(key, value);
                         },
                     });
}

std::optional<std::string> ProfileSection::Value(std::string_view key) const {
  for (const auto& [entryKey, value] : m_entries) {
    if (EqualsIgnoringAsciiCase(entryKey, key)) return Utf8Left(value, kMaxValueLength);
  }
  return std::nullopt;
}

std::string WithProfileValue(std::string_view bytes, std::string_view sectionName,
                             std::string_view key, std::string_view value) {
  // A UTF-16 file is rewritten as UTF-8: its text stays, and the new entry is text like it.
  std::string converted;
  // `converted` has to live as long as the function, since `bytes` and `newline` may be views into
  // it.
  if (HasUtf16Bom(bytes)) {
    converted = TextFileToUtf8(bytes);
    bytes = converted;
  }
  std::size_t firstEnd = bytes.find_first_of("\r\n");
  std::string_view newline =
      firstEnd != std::string_view::npos && bytes.substr(firstEnd, 2) == "\r\n" ? "\r\n"
      : firstEnd != std::string_view::npos ? bytes.substr(firstEnd, 1)
                                           : "\n";
  const std::string entry = std::string(key) + "=" + std::string(value);
  bool inSection = false;
  bool inFirstSection = false;
  // Where the entry goes when no section has it: after the first section's last entry.
  std::size_t insertAt = std::string_view::npos;
  // The reader drops a byte order mark before the first line.
  std::size_t start = bytes.size() - WithoutUtf8Bom(bytes).size();
  while (start < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", start);
    std::size_t next = end == std::string_view::npos    ? bytes.size()
                       : bytes.substr(end, 2) == "\r\n" ? end + 2
                                                        : end + 1;
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = TrimBlanks(bytes.substr(start, end - start));
    std::size_t close = line.find(']');
    if (line.starts_with('[') && close != std::string_view::npos) {
      inSection = EqualsIgnoringAsciiCase(TrimBlanks(line.substr(1, close - 1)), sectionName);
      // insertAt is still npos only at the first section of this name. Later ones are searched for
      // the key but never move the insertion point.
      inFirstSection = inSection && insertAt == std::string_view::npos;
      if (inFirstSection) insertAt = next;
    } else if (inSection && line.find('=') != std::string_view::npos) {
      if (EqualsIgnoringAsciiCase(TrimBlanks(line.substr(0, line.find('='))), key)) {
        // Only the text from the line's start up to its line break is replaced, so the break
        // itself stays as it was.
        return std::string(bytes.substr(0, start)) + entry + std::string(bytes.substr(end));
      }
      // Moves past entries only, so a new entry lands before blank lines that close the section:
      // in "[a]", "x=1", "", "[b]" with LF ends, insertAt goes from 4 to 8, the start of the blank
      // line.
      if (inFirstSection) insertAt = next;
    }
    start = next;
  }
  std::string out(bytes);
  // Ends an unfinished last line first, and returns where the insertion point has moved to. For
  // "[a]", LF, "x=1" without a final break, 7 becomes 8.
  auto endLine = [&](std::size_t at) {
    if (at > 0 && out[at - 1] != '\n' && out[at - 1] != '\r') {
      out.insert(at, newline);
      return at + newline.size();
    }
    return at;
  };
  if (insertAt != std::string_view::npos) {
    std::size_t at = endLine(insertAt);
    out.insert(at, entry + std::string(newline));
  } else {
    endLine(out.size());
    out +=
        "[" + std::string(sectionName) + "]" + std::string(newline) + entry + std::string(newline);
  }
  return out;
}

std::string ProfileBytesToText(std::string_view bytes) { return TextFileToUtf8(bytes); }

}  // namespace mv
