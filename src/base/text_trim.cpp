/*
 * Narrows a view from both ends without copying, so the result points into the caller's text.
 */
#include "base/text_trim.h"

namespace mv {

std::string_view Trim(std::string_view text, bool (*drop)(unsigned char)) {
  while (!text.empty() && drop(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && drop(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

}  // namespace mv
