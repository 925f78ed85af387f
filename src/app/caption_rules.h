#pragma once

#include <string>

namespace mv {

// The update button's caption: seven blanks, where the button's picture shows, then the text.
std::string UpdateButtonCaption(const std::string& updateText);

// The station count label: the count text, directly followed by the catalogue view's row count
// less one, and a blank. An empty or closed catalogue counts 0, not -1.
std::string StationCountCaption(const std::string& countText, int rowCount);

}  // namespace mv
