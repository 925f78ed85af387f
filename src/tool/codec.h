#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/config.h"
#include "catalogue/scrambler.h"

namespace mv::tool {

// The scrambler's constants as the configuration holds them.
ScrambleKeys ScrambleKeysOf(const Config& config);

// Lower-case hexadecimal digits of the bytes.
std::string ToHex(std::string_view bytes);
// The bytes of an even run of hexadecimal digits (either case); none when malformed.
std::optional<std::string> FromHex(std::string_view hex);

}  // namespace mv::tool
