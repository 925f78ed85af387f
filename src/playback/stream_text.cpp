/*
 * Picks station, title and number values out of the raw tag text a stream delivers. The functions
 * keep no state and return copies, so a result outlives the tag text it came from. Where a missing
 * field must differ from an empty one, the result is nullopt.
 */
#include "playback/stream_text.h"

#include <charconv>

#include "lang/text_util.h"

namespace mv {

std::string TextBeforeChar(std::string_view text, char c) {
  // Without `c`, find gives npos, and substr then takes the whole text.
  return std::string(text.substr(0, text.find(c)));
}

std::string TextAfterChar(std::string_view text, char c) {
  std::size_t at = text.find(c);
  if (at == std::string_view::npos) {
    return std::string(text);
  }
  return std::string(text.substr(at + 1, 255));
}

std::string TrimTrailingBlanks(std::string_view text) {
  std::size_t end = text.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1));
}

std::optional<std::string> StreamTitleOf(std::string_view metadata) {
  constexpr std::string_view kField = "StreamTitle=";
  std::size_t field = metadata.find(kField);
  if (field == std::string_view::npos) {
    return std::nullopt;
  }
  std::string_view title = metadata.substr(field + kField.size());
  if (!title.starts_with('\'')) {
    return std::string(title.substr(0, title.find(';')));
  }
  // A quoted title ends at a quote that a semicolon follows, so it may hold both on their own.
  title.remove_prefix(1);
  // The title in StreamTitle='Rock 'n' Roll; Live';StreamUrl=''; comes out as Rock 'n' Roll; Live,
  // since none of its inner quotes has a semicolon right after it.
  std::size_t end = title.find("';");
  if (end != std::string_view::npos) {
    return std::string(title.substr(0, end));
  }
  // Metadata that stops right after the closing quote has no "';" to find, so the quote is taken
  // off here.
  if (title.ends_with('\'')) {
    title.remove_suffix(1);
  }
  return std::string(title);
}

std::optional<std::string> OggTitleOf(const std::vector<std::string>& comments) {
  auto valueOf = [&](std::string_view key) -> std::optional<std::string> {
    for (const std::string& line : comments) {
      // The length test keeps the index inside the line, and "=" right after the key rejects
      // longer keys such as TITLESORT. The first matching line wins.
      if (line.size() > key.size() && line[key.size()] == '=' &&
          EqualsIgnoringAsciiCase(std::string_view(line).substr(0, key.size()), key)) {
        return line.substr(key.size() + 1);
      }
    }
    return std::nullopt;
  };
  std::optional<std::string> title = valueOf("TITLE");
  if (!title) {
    return std::nullopt;
  }
  std::optional<std::string> artist = valueOf("ARTIST");
  return artist && !artist->empty() ? *artist + " - " + *title : *title;
}

std::optional<std::int32_t> ParseDecimal(std::string_view text) {
  // from_chars takes a minus sign but no plus sign.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
  }
  std::int32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Requiring the whole text to be consumed rejects "128k"; a value beyond 32 bits comes back as
  // an error.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

std::uint32_t QuarterRoundedToEven(std::uint32_t value) {
  std::uint32_t quotient = value / 4;
  std::uint32_t remainder = value % 4;
  // 7 gives 1 remainder 3 and becomes 2. 6 is halfway with the odd quotient 1 and becomes 2; 10 is
  // halfway with the even quotient 2 and stays 2.
  if (remainder > 2 || (remainder == 2 && quotient % 2 == 1)) {
    ++quotient;
  }
  return quotient;
}

}  // namespace mv
