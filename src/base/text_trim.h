#pragma once

#include <string_view>

namespace mv {

// Blanks and control characters: every byte of code 32 or less.
inline bool IsBlankOrControl(unsigned char c) { return c <= 32; }

// The text without the leading and trailing bytes for which `drop` holds.
std::string_view Trim(std::string_view text, bool (*drop)(unsigned char) = IsBlankOrControl);

}  // namespace mv
