#pragma once

#include <string>
#include <string_view>

namespace mv {

// Percent-encoding for the pieces of an address that come from outside (station codes, disk
// serials), so that no such text can add a path segment, a query key or a fragment. Letters,
// digits and "-._~" stay as they are, so ordinary codes and serials are unchanged.

// One path segment: everything else, "/" included, is encoded.
std::string EncodePathSegment(std::string_view text);

// One query value: also keeps ":/?@!$'()*,;", which a query may hold as they are, so an address
// passed as a value stays readable; "&", "=", "+", "#", "%" and spaces are encoded.
std::string EncodeQueryValue(std::string_view text);

}  // namespace mv
