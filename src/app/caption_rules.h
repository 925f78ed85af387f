#pragma once

#include <string>

namespace mv {

// The update button's caption: seven blanks, where the button's picture shows, then the text.
std::string UpdateButtonCaption(const std::string& updateText);

// The station count label: the count text, directly followed by the number of stations the
// catalogue view holds, and a blank.
std::string StationCountCaption(const std::string& countText, int rowCount);

}  // namespace mv
