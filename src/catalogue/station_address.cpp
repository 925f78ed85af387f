/*
 * Tests an address from the outside in: control characters anywhere, then the scheme, then the
 * host cut out of the rest; the first test that fails names the problem.
 */
#include "catalogue/station_address.h"

#include <algorithm>
#include <array>

#include "lang/text_util.h"

namespace mv {

AddressProblem CheckStationAddress(std::string_view address) {
  if (std::any_of(address.begin(), address.end(), [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
      })) {
    return AddressProblem::kControl;
  }
  static constexpr std::array<std::string_view, 7> kSchemes = {"http",  "https", "mms", "mmsh",
                                                               "mmst",  "rtmp",  "rtmps"};
  const std::size_t colon = address.find("://");
  if (colon == std::string_view::npos ||
      std::find(kSchemes.begin(), kSchemes.end(), AsciiToLower(address.substr(0, colon))) ==
          kSchemes.end()) {
    return AddressProblem::kScheme;
  }
  std::string_view host = address.substr(colon + 3);
  // The path is cut off before the search for '@', so that one in a path or query is not taken for
  // the end of the user part.
  host = host.substr(0, host.find_first_of("/?#"));
  if (std::size_t at = host.rfind('@'); at != std::string_view::npos) host.remove_prefix(at + 1);
  if (host.starts_with('[')) {
    // Without a closing bracket find gives npos, npos + 1 wraps to 0, and the empty host is
    // refused below.
    host = host.substr(0, host.find(']') + 1);
  } else {
    host = host.substr(0, host.find(':'));
  }
  if (host.empty() || host == "[]" || host.find(' ') != std::string_view::npos) {
    return AddressProblem::kHost;
  }
  return AddressProblem::kNone;
}

}  // namespace mv
