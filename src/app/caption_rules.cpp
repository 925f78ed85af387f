#include "app/caption_rules.h"

#include <algorithm>

namespace mv {

std::string UpdateButtonCaption(const std::string& updateText) {
  return "       " + updateText;
}

std::string StationCountCaption(const std::string& countText, int rowCount) {
  return countText + std::to_string(std::max(rowCount, 0)) + " ";
}

}  // namespace mv
