#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mv {

// Replaces the first occurrence of `pattern` (case-sensitive) by `replacement` and searches again
// from the start, until no occurrence is left; so replacing two blanks by one collapses every run
// of blanks. Equal pattern and replacement return the text unchanged. An empty pattern, or a
// replacement that contains the pattern (where searching again would never end), makes one pass
// from left to right instead, replacing each occurrence of the original text once.
std::string ReplaceAll(std::string_view text, std::string_view pattern,
                       std::string_view replacement);

// A text with the letters A to Z turned to a to z, or a to z to A to Z; every other byte stays.
std::string AsciiToLower(std::string_view text);
std::string AsciiToUpper(std::string_view text);

// The value of a hexadecimal digit (either case), -1 for any other character.
int HexDigitValue(char c);

// Whether two texts are equal when the letters A to Z and a to z are taken as the same.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

// The lines of a text, split at CR LF, CR or LF. A line break at the very end gives no extra
// empty line.
std::vector<std::string_view> SplitLines(std::string_view text);

// XML text (UTF-8) with its character references decoded: the five named ones (&amp; &lt; &gt;
// &quot; &apos;), decimal (&#233;) and hexadecimal (&#xE9;) ones, each once, so "&amp;lt;" is
// "&lt;". A reference that names no character (an unknown name, 0, a surrogate, beyond U+10FFFF,
// no closing ";") stays as written.
std::string DecodeXmlEntities(std::string_view text);

// The bytes after a leading UTF-8 byte order mark, or all of them when there is none.
std::string_view WithoutUtf8Bom(std::string_view bytes);

// Formats a text that holds "%d" for one integer, such as a buffering text from a language file:
// "%d" becomes the number and "%%" a single "%"; every other "%" stays as it is, so a text from
// outside can never read arguments that are not there.
std::string FormatWithInteger(std::string_view format, long long value);

}  // namespace mv
