/*
 * Puts together the texts shown on the update button and the station count label, from translated
 * words and plain numbers.
 */
#include "app/caption_rules.h"

#include <algorithm>

namespace mv {

std::string UpdateButtonCaption(const std::string& updateText) {
  return "       " + updateText;
}

std::string UpdateProgressText(const std::string& updatingText, long long received,
                               long long total) {
  if (total > 0) {
    // Clamped, so receiving 120 of 100 announced bytes still shows 100%.
    return updatingText + " " + std::to_string(std::clamp(received * 100 / total, 0LL, 100LL)) +
           "%";
  }
  if (received <= 0) return updatingText;
  if (received < 1000 * 1000) {
    // Anything under 2000 bytes shows as 1 KB, never 0 KB.
    return updatingText + " " + std::to_string(std::max(received / 1000, 1LL)) + " KB";
  }
  // Whole tenths, rounded down: 1,290,000 bytes give 12, shown as 1.2 MB.
  long long tenths = received / (100 * 1000);
  return updatingText + " " + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) +
         " MB";
}

std::string StationCountCaption(const std::string& countText, int stationCount) {
  return countText + std::to_string(std::max(stationCount, 0)) + " ";
}

}  // namespace mv
