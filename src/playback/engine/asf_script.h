#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace mv::engine {

// The line "TYPE=COMMAND" of one ASF script command, the payload of a command media stream: the
// type, then the command, each UTF-16LE text ending in a zero unit. A missing terminator ends a
// text at the payload's end, an odd last byte is ignored; nullopt for a payload without one unit.
std::optional<std::string> ScriptCommandLine(const std::uint8_t* data, std::size_t size);

}  // namespace mv::engine
