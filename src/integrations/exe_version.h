#pragma once

#include <string>
#include <string_view>

namespace mv {

// The program's version as shown in the about box and sent with the banner: the first three of
// its four numbers, for example "2.7.0" for 2.7.0.0. Empty when the version cannot be read.
std::string GetExeVersion();

// The same from a dotted version of one to four numbers of 0 to 65535 (missing ones are 0, as in
// a four-number file version). Anything else gives the empty version.
std::string ExeVersionFromText(std::string_view dotted);

}  // namespace mv
