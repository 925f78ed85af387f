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

std::string ProfileBytesToText(std::string_view bytes) {
  return OutsideTextToUtf8(WithoutUtf8Bom(bytes));
}

}  // namespace mv
