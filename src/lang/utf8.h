#pragma once

#include <string>
#include <string_view>

namespace mv {

// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t c);

// Decodes the code point at `pos` and advances `pos`. On a malformed sequence it advances by one
// byte and returns false.
bool NextUtf8(std::string_view text, std::size_t& pos, char32_t& c);

// Whether the bytes are well-formed UTF-8 (no overlongs, no surrogates, nothing above U+10FFFF).
bool IsValidUtf8(std::string_view text);

// Text that comes from outside (language files, playlist files, stream titles): UTF-8 when it is
// valid UTF-8, else read as code page 1254.
std::string OutsideTextToUtf8(std::string_view bytes);

// The text of a file from outside (a language file, a playlist, melodivanta.ini) as UTF-8,
// without its byte order mark: UTF-16 of either byte order when it begins with that mark; UTF-8
// when it begins with UTF-8's (a malformed sequence then becomes U+FFFD); else each line on its
// own, as OutsideTextToUtf8 reads it, so one stray byte does not turn a whole UTF-8 file into
// code page 1254.
std::string TextFileToUtf8(std::string_view bytes);

// Whether the bytes begin with a UTF-16 byte order mark (either order).
bool HasUtf16Bom(std::string_view bytes);

// UTF-8 <-> UTF-16 code units, for wide station fields and the messenger buffer. Malformed input
// becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

}  // namespace mv
