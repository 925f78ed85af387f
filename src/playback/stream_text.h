#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mv {

// The part of `text` before the first `c`, or the whole text when `c` does not occur.
std::string TextBeforeChar(std::string_view text, char c);
// At most 255 characters after the first `c`, or the whole text when `c` does not occur.
std::string TextAfterChar(std::string_view text, char c);

// The text without trailing blanks (code 32 only).
std::string TrimTrailingBlanks(std::string_view text);

// The song title of a metadata text (StreamTitle='...';StreamUrl='...';), its fields in any
// order: what follows "StreamTitle='" up to the next "';", or up to the end of the text without
// a closing quote there. An unquoted title ends at its first semicolon. Nullopt when the text
// holds no "StreamTitle=".
std::optional<std::string> StreamTitleOf(std::string_view metadata);

// The song title of an Ogg stream's comments (KEY=value lines): "ARTIST - TITLE", or TITLE alone
// when there is no artist; keys in any letter case. Nullopt when there is no title.
std::optional<std::string> OggTitleOf(const std::vector<std::string>& comments);

// A decimal 32-bit integer with an optional sign, or nullopt.
std::optional<std::int32_t> ParseDecimal(std::string_view text);

// `value` ÷ 4 rounded to the nearest integer, halves to the even neighbour.
std::uint32_t QuarterRoundedToEven(std::uint32_t value);

}  // namespace mv
