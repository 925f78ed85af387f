#pragma once

#include <string>
#include <string_view>

namespace mv {

// Code page 1254 (Turkish) <-> UTF-8. Station files and the settings record store 1254 on disk;
// the program works in UTF-8. The bytes 1254 leaves undefined map to the C1 control of the same
// number, so every one of the 256 byte values survives a round trip.

// Converts 1254 bytes to UTF-8. Never fails.
std::string Cp1254ToUtf8(std::string_view bytes);

// The UTF-16 unit of a 1254 byte: every character of the code page is one.
char16_t Cp1254ToUtf16(char byte);

// Converts UTF-8 to 1254. A character 1254 cannot hold, or a malformed UTF-8 sequence, becomes '?'.
std::string Utf8ToCp1254(std::string_view utf8);

// The number of characters of a UTF-8 text (code points; malformed bytes count one each).
std::size_t Utf8Length(std::string_view utf8);

// The first `count` characters of a UTF-8 text.
std::string Utf8Left(std::string_view utf8, std::size_t count);

}  // namespace mv
